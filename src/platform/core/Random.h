#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/SplitMix64.h"

namespace rubble {

/// A small, fast, seedable random source (splitmix64), so effects replay the same in tests.
class Random {
public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) : state_(seed) {}

  uint64_t Next() { return SplitMix64(state_); }
  /// A float in [0, 1).
  float Unit() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  /// A float in [low, high).
  float Range(float low, float high) { return low + (high - low) * Unit(); }
  /// A direction spread evenly over the sphere.
  glm::vec3 OnSphere() {
    const float z = Range(-1, 1);
    const float angle = Range(0, 6.2831853f);
    const float r = glm::sqrt(1 - z * z);
    return {r * glm::cos(angle), r * glm::sin(angle), z};
  }
  /// A point inside the unit sphere.
  glm::vec3 InSphere() { return OnSphere() * glm::pow(Unit(), 1.0f / 3.0f); }

private:
  uint64_t state_;
};

}  // namespace rubble
