#pragma once

#include "platform/render/SpriteRef.h"
#include "platform/ui/Graphic.h"

namespace rubble {

/// A sprite stretched over the rectangle, tinted by the colour (a plain rectangle without one).
class Image final : public Graphic {
  RUBBLE_COMPONENT(Image)
public:
  /// The sprite drawn; none draws a plain rectangle.
  SpriteRef sprite;
};

}  // namespace rubble
