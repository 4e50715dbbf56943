#pragma once

#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace rubble::towngen {

/// A span of numbers a value is drawn from; low == high for a fixed value.
struct Range {
  float low = 0;
  float high = 0;
};

/// A span of whole numbers a count is drawn from, both ends included.
struct IntRange {
  int low = 0;
  int high = 0;
};

/// A rectangle on the ground: x and z from `min` to `max`, in metres.
struct Rect {
  glm::vec2 min{0};
  glm::vec2 max{0};

  float Width() const { return max.x - min.x; }
  float Depth() const { return max.y - min.y; }
  glm::vec2 Centre() const { return (min + max) * 0.5f; }
  bool Contains(const Rect& other) const {
    return other.min.x >= min.x && other.min.y >= min.y && other.max.x <= max.x && other.max.y <= max.y;
  }
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x <= max.x && point.y <= max.y;
  }
  bool Overlaps(const Rect& other) const {
    return other.min.x < max.x && other.max.x > min.x && other.min.y < max.y && other.max.y > min.y;
  }
};

/// Names to choose from, each with its weight (above 0).
using WeightedNames = std::vector<std::pair<std::string, float>>;

/// Where the front of something looks: north is +z (away from the camera), east +x.
enum class Facing { North, South, East, West };

}  // namespace rubble::towngen
