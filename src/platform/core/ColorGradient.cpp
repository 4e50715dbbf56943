/*
 * Blends colours linearly between neighbouring keys, which the constructor sorts by time for the
 * binary search.
 */
#include "platform/core/ColorGradient.h"

#include <algorithm>

namespace rubble {

ColorGradient::ColorGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Stability matters for two inner keys at the same time: the blend before them ends on the first
  // given, and the one after starts from the second, making a hard step.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

glm::vec4 ColorGradient::Evaluate(float time) const {
  if (keys_.empty()) return {1, 1, 1, 1};
  if (time <= keys_.front().time) return keys_.front().colour;
  if (time >= keys_.back().time) return keys_.back().colour;
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& key) { return t < key.time; });
  const Key& a = *(next - 1);
  const Key& b = *next;
  const float span = b.time - a.time;
  return span > 0 ? glm::mix(a.colour, b.colour, (time - a.time) / span) : b.colour;
}

}  // namespace rubble
