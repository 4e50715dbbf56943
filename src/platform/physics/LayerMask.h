#pragma once

#include <cstdint>
#include <vector>

namespace rubble {

/// The layers of a list (0 to 31, as Collider::Layer) as bits; an empty list stands for every
/// layer. Numbers out of range name no layer.
inline uint32_t LayerMask(const std::vector<int32_t>& layers) {
  if (layers.empty()) return ~0u;
  uint32_t mask = 0;
  for (const int32_t layer : layers)
    if (layer >= 0 && layer < 32) mask |= 1u << layer;
  return mask;
}

}  // namespace rubble
