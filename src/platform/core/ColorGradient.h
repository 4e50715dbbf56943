#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// A colour that changes over [0, 1]: keys of time and colour, blended linearly between
/// neighbouring keys and held beyond the first and the last. Without keys it is white.
class ColorGradient {
public:
  struct Key {
    float time;
    glm::vec4 colour;
  };

  ColorGradient() = default;
  explicit ColorGradient(std::vector<Key> keys);

  glm::vec4 Evaluate(float time) const;
  const std::vector<Key>& Keys() const { return keys_; }

private:
  std::vector<Key> keys_;  // sorted by time
};

}  // namespace rubble
