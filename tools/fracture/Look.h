#pragma once

#include <glm/glm.hpp>

namespace rubble::fracture {

/// How a face looks: its colour, and how much it lights itself.
struct Look {
  /// Linear rgb, each 0 to 1; it multiplies the material's colour.
  glm::vec3 colour{1.0f};
  /// 0 (lit only by the scene) to 1 (its own colour at full): lit windows at night.
  float glow = 0;
};

}  // namespace rubble::fracture
