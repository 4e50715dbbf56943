/*
 * Registers the fields drawable components share and defines the pure virtual destructor, which
 * derived destructors still call.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Graphic, type) { type.Field("colour", &Graphic::colour).Field("raycastTarget", &Graphic::raycastTarget); }

Graphic::~Graphic() = default;

}  // namespace rubble
