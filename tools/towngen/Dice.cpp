/*
 * Derives seeds from keys and makes whole-number and weighted draws. The draws share one
 * generator, so the order of calls affects what each returns.
 */
#include "towngen/Dice.h"

#include "platform/core/SplitMix64.h"

namespace rubble::towngen {

std::uint64_t Dice::SeedFor(std::uint64_t seed, std::string_view key) {
  // FNV-1a over the key, stirred with the seed.
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  std::uint64_t state = seed ^ hash;
  return SplitMix64(state);
}

int Dice::Draw(IntRange range) {
  // A range without a choice uses up no random number.
  if (range.high <= range.low) return range.low;
  return range.low + static_cast<int>(random_.Next() % static_cast<std::uint64_t>(range.high - range.low + 1));
}

const std::string& Dice::Pick(const WeightedNames& names) {
  float total = 0;
  for (const auto& [name, weight] : names) total += weight;
  float roll = random_.Unit() * total;
  // With weights 1 and 3, a roll of 2.5 passes the first and leaves 1.5, which picks the second.
  for (const auto& [name, weight] : names) {
    if (roll < weight) return name;
    roll -= weight;
  }
  // Reached when rounding leaves the roll at or past the last weight; `names` must not be empty.
  return names.back().first;
}

}  // namespace rubble::towngen
