#pragma once

#include <cstdint>
#include <vector>

namespace rubble::soak {

/// A small seeded generator (splitmix64) whose numbers are the same on every compiler and
/// library, so that a seed names one run.
class SoakRandom {
public:
  explicit SoakRandom(uint64_t seed) : state_(seed) {}

  /// The next 64 random bits.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A whole number in [low, high].
  int Between(int low, int high) { return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1)); }
  /// A number in [low, high).
  double Real(double low, double high) { return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  /// True with probability `p`.
  bool Chance(double p) { return Real(0, 1) < p; }
  /// An index picked with the given weights.
  std::size_t Weighted(const std::vector<double>& weights) {
    double total = 0;
    for (double w : weights) total += w;
    double pick = Real(0, total);
    for (std::size_t i = 0; i < weights.size(); ++i) {
      if (pick < weights[i]) return i;
      pick -= weights[i];
    }
    return weights.size() - 1;
  }

private:
  uint64_t state_;
};

}  // namespace rubble::soak
