#pragma once

#include <glm/glm.hpp>

namespace rubble {

/// A rectangle on the screen in pixels: its top-left corner and its size (origin top-left, y down).
struct PixelRect {
  /// The top-left corner.
  glm::vec2 min{0, 0};
  /// Width and height.
  glm::vec2 size{0, 0};

  /// The bottom-right corner.
  glm::vec2 Max() const { return min + size; }
  /// The middle point.
  glm::vec2 Centre() const { return min + size * 0.5f; }
  /// Whether `point` lies inside or on the edge.
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= min.x + size.x && point.y <= min.y + size.y;
  }
};

}  // namespace rubble
