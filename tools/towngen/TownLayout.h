#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "towngen/StructureRecipe.h"
#include "towngen/TownRecipe.h"

namespace rubble::towngen {

/// Where one structure of a town goes.
struct Placement {
  const StructureRecipe* recipe = nullptr;
  /// Its name in the scene ("House 3").
  std::string name;
  /// The middle of its lot's front edge, on the ground (x, z); trees and lone lots: the middle
  /// of the lot.
  glm::vec2 front{0};
  /// Whether `front` is the front edge (a lot of a block) or the middle.
  bool alignFront = false;
  Facing facing = Facing::South;
  /// The room it has: width along its front, depth.
  glm::vec2 room{0};
  /// Its own dice.
  std::uint64_t seed = 0;
};

/// A plain prop of a town: a lamp, a parked car, a park's lawn, pond or bench.
struct Prop {
  enum class Kind { Lamp, Car, Lawn, Pond, Bench };
  Kind kind = Kind::Lamp;
  glm::vec2 at{0};
  Facing facing = Facing::North;
  glm::vec2 size{0};
  std::string material;
};

/// Everything a town recipe places.
struct TownLayout {
  std::vector<Placement> structures;
  std::vector<Prop> props;
};

/// Lays out the lots, parks and rows of `town`, choosing each lot's structure with the town's dice.
TownLayout LayOutTown(const TownRecipe& town, const std::map<std::string, StructureRecipe>& structures);

/// Where a structure of `footprint` stands once placed: the centre of its footprint.
glm::vec2 PlacedCentre(const Placement& placement, glm::vec2 footprint);

}  // namespace rubble::towngen
