/*
 * Registers the sprite field on top of those inherited from Graphic.
 */
#include "platform/ui/Image.h"

namespace rubble {

RUBBLE_REGISTER(Image, type) { type.Inherit<Graphic>().Field("sprite", &Image::sprite); }

}  // namespace rubble
