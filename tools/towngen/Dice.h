#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Random.h"
#include "towngen/RecipeTypes.h"

namespace rubble::towngen {

/// The town's dice: every choice a recipe leaves open is drawn from them, so the same recipes
/// and seed give the same town on every machine.
class Dice {
public:
  explicit Dice(std::uint64_t seed) : random_(seed) {}

  /// A seed of its own for the thing named `key` of a recipe seeded `seed`: moving or adding one
  /// thing of a recipe leaves the dice of the others as they were.
  static std::uint64_t SeedFor(std::uint64_t seed, std::string_view key);

  float Draw(Range range) { return range.low == range.high ? range.low : random_.Range(range.low, range.high); }
  int Draw(IntRange range);
  float Unit() { return random_.Unit(); }
  float Between(float low, float high) { return random_.Range(low, high); }
  bool Chance(float p) { return p >= 1 || (p > 0 && random_.Unit() < p); }
  /// An index below `count` (above 0).
  std::size_t Index(std::size_t count) { return static_cast<std::size_t>(random_.Next() % count); }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[Index(choices.size())];
  }
  /// A name of `names`, each as likely as its weight.
  const std::string& Pick(const WeightedNames& names);

private:
  Random random_;
};

}  // namespace rubble::towngen
