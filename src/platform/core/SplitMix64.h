#pragma once

#include <cstdint>

namespace rubble {

/// One step of splitmix64: advances `state` and returns 64 new random bits. Small and fixed, so
/// what is drawn from a seed is the same with every compiler and standard library.
inline uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace rubble
