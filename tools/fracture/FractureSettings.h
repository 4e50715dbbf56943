#pragma once

#include <cstdint>

#include "fracture/Look.h"

namespace rubble::fracture {

/// How a structure breaks.
struct FractureSettings {
  /// How many pieces, 1 to kMaxPieces (fewer come out only where a cell's share of the solid
  /// is a sliver too thin to count, which is rare).
  int pieces = 16;
  /// Where the cuts go: one seed per structure, so no two buildings break alike.
  uint64_t seed = 1;
  /// How the faces made by the cuts look.
  Look inner{{0.55f, 0.52f, 0.48f}, 0};
  /// The most points a piece's collider may have, at least 4.
  int maxHullPoints = 12;

  /// The most pieces a structure may break into.
  static constexpr int kMaxPieces = 4096;
};

}  // namespace rubble::fracture
