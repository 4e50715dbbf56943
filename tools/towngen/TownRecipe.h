#pragma once

// A town recipe, `content/towns/<name>.json`: the layout of one town (its seed, the roads
// template, blocks of lots along their edges, lots placed one by one, parks, rows of trees,
// lamps and parked cars), each lot choosing its structure from a weighted list of structure
// recipes. The format is described in README.md beside this file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "towngen/RecipeTypes.h"
#include "towngen/StructureRecipe.h"

namespace rubble::towngen {

/// The town recipe format version this build reads.
inline constexpr int kTownVersion = 1;

/// What a town recipe may name, to be checked as it is read.
struct TownContext {
  /// The structure recipes by name.
  const std::map<std::string, StructureRecipe>* structures = nullptr;
  /// The names of the content's materials and templates (not checked when empty).
  std::set<std::string> materials;
  std::set<std::string> templates;
};

/// A block: lots side by side along the chosen edges of a rectangle, fronts facing out.
struct BlockRecipe {
  std::string name;
  Rect rect;
  std::vector<Facing> edges;
  Range lotWidth{8, 8};
  Range gap{1, 1};
  /// How far a structure stands back from its lot's front.
  Range setback{1, 1};
  WeightedNames types;
  /// Recipe key of the block, for the seed of its dice and for messages ("blocks[2]").
  std::string key;
};

/// A single lot, placed where it says.
struct LotRecipe {
  std::string name;
  glm::vec2 at{0};
  /// The room a structure has, width along its front and depth; none: as big as its recipe allows.
  std::optional<glm::vec2> size;
  Facing facing = Facing::South;
  WeightedNames types;
  std::string key;
};

struct ParkRecipe {
  std::string name;
  Rect rect;
  std::string lawn;  // a material; "" for none
  std::optional<glm::vec2> pond;  // its size
  int benches = 0;
  int trees = 0;
  WeightedNames treeTypes;
  std::string key;
};

/// Things in a line from `from` to `to`: trees, lamps or cars.
struct RowRecipe {
  glm::vec2 from{0};
  glm::vec2 to{0};
  Range spacing{8, 8};
  /// The chance a place of the row is filled.
  float chance = 1;
  /// How far a tree may stand off its place.
  float jitter = 0;
  /// Trees: the kinds to choose from.
  WeightedNames types;
  /// Lamps: the side their arm reaches to; cars: where they point.
  Facing facing = Facing::North;
  /// Cars: the materials of their bodies.
  std::vector<std::string> materials;
  std::string key;
};

/// One town recipe, read and checked.
struct TownRecipe {
  /// The file's name without ".json": the town template is `towns/<name>`.
  std::string name;
  /// The name of the town's root object.
  std::string label;
  std::uint64_t seed = 1;
  bool night = false;
  std::string roads;
  /// Everything of the town stands inside this rectangle (what the camera shows).
  Rect area;
  /// Where the roads run: no structure may stand on them.
  std::vector<Rect> streets;
  std::vector<BlockRecipe> blocks;
  std::vector<LotRecipe> lots;
  std::vector<ParkRecipe> parks;
  std::vector<RowRecipe> treeRows;
  std::vector<RowRecipe> lamps;
  std::vector<RowRecipe> cars;
};

/// Reads a town recipe document named `name`, checking what it names against `context`.
TownRecipe ParseTown(const nlohmann::json& document, std::string name, const std::string& file,
                     const TownContext& context);

/// Reads a town recipe file; messages name it as `label`.
TownRecipe LoadTown(const std::filesystem::path& path, const std::string& label, const TownContext& context);

/// The rectangle a structure of `width` x `depth` covers at `centre` when it faces `facing`.
Rect Footprint(glm::vec2 centre, float width, float depth, Facing facing);

/// The direction `facing` points to on the ground (x, z).
glm::vec2 FacingDirection(Facing facing);

/// The turn about y, in degrees, that points a structure's front (built facing -z) to `facing`.
float FacingYaw(Facing facing);

}  // namespace rubble::towngen
