#pragma once

#include <glm/glm.hpp>

#include "platform/assets/RgbaImage.h"

namespace rubble {

/// A picture the user interface draws over an image's rectangle, and how it stretches there.
struct Sprite {
  /// The pixels.
  RgbaImage image;
  /// Image pixels along each edge that keep their size while the middle stretches (nine-slice:
  /// rounded corners stay round); 0 stretches the whole picture.
  float sliceInset = 0;
  /// Image pixels per canvas unit: the kept edges are sliceInset / pixelsPerUnit units wide.
  float pixelsPerUnit = 1;
  /// Colours multiplied over the picture from its top edge to its bottom edge, over whatever
  /// height it is drawn (a vertical gradient that does not stretch with the slices).
  glm::vec4 shadeTop{1, 1, 1, 1};
  glm::vec4 shadeBottom{1, 1, 1, 1};
};

}  // namespace rubble
