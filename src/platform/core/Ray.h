#pragma once

#include <glm/glm.hpp>

namespace rubble {

/// A half-line in world space: an origin and a unit direction.
struct Ray {
  glm::vec3 origin{0, 0, 0};
  glm::vec3 direction{0, 0, 1};

  /// The point `distance` along the ray.
  glm::vec3 At(float distance) const { return origin + direction * distance; }
};

}  // namespace rubble
