#pragma once

// A structure recipe, `content/structures/<name>.json`: one kind of building, tree or other
// breakable thing, from which every copy in a town is drawn with its own dice. The format, each
// key with its range and default, is described in README.md beside this file.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "towngen/RecipeTypes.h"

namespace rubble::towngen {

/// The structure recipe format version this build reads.
inline constexpr int kStructureVersion = 1;

/// What a recipe makes: storeys under a roof, a trunk under a crown, or only its listed shapes.
enum class StructureKind { Building, Tree, Shape };

/// How a roof (of a building or of its tower) is shaped.
enum class RoofShape { Flat, Gable, Hip, Pyramid };

/// The solid a listed shape is.
enum class ShapeType { Box, Cylinder, Cone, Sphere };

/// How many pieces a structure breaks into at each debris setting.
struct DebrisCounts {
  int low = 4;
  int medium = 10;
  int high = 20;
};

struct RoofRecipe {
  RoofShape shape = RoofShape::Flat;
  std::vector<glm::vec3> colours;
  /// From the eaves to the ridge or apex; a flat roof's slab thickness.
  Range height{2, 2};
  /// How far the roof reaches past the walls.
  float overhang = 0.3f;
};

struct WindowRecipe {
  /// Windows a storey on the front and back, and on each side.
  IntRange front{2, 2};
  IntRange side{1, 1};
  glm::vec2 size{1, 1.2f};
  /// The glass by day (and unlit by night), and a lit window by night.
  glm::vec3 colour{0.55f, 0.68f, 0.78f};
  glm::vec3 lit{1, 0.85f, 0.54f};
  /// The chance that a window is lit in a night town.
  float litChance = 0.5f;
};

struct DoorRecipe {
  glm::vec2 size{1.1f, 2};
  glm::vec3 colour{0.42f, 0.29f, 0.2f};
};

/// A shop's ground floor: one wide display window and an awning over it.
struct ShopfrontRecipe {
  glm::vec3 colour{0.55f, 0.68f, 0.78f};
  glm::vec3 lit{1, 0.9f, 0.65f};
  std::vector<glm::vec3> awnings;
};

struct ChimneyRecipe {
  float chance = 0;
  glm::vec3 colour{0.55f, 0.3f, 0.25f};
};

/// The storeys from `fromStorey` up stand back from the walls below by `inset` on every side.
struct SetbackRecipe {
  float chance = 1;
  IntRange fromStorey{3, 3};
  Range inset{1, 1};
};

/// A tower on the roof: a clock tower, a city block's top.
struct TowerRecipe {
  Range width{3, 3};
  Range height{4, 4};
  std::optional<glm::vec3> colour;  // none: the walls' colour
  RoofRecipe roof;
  std::optional<glm::vec3> clock;  // a clock face on its front
};

/// The top of a tall building stands apart from its base: breaking the base brings it down.
struct UpperRecipe {
  /// Buildings with at least this many storeys are split...
  int minStoreys = 6;
  /// ...at this share of their storeys (rounded); the roof and any tower go with the top.
  float from = 0.5f;
};

/// A shape listed as it is, in the structure's own frame (front towards -z).
struct ShapeRecipe {
  ShapeType type = ShapeType::Box;
  glm::vec3 size{1};
  /// The centre of its base.
  glm::vec3 at{0};
  glm::vec3 colour{1};
  float glow = 0;
  bool solid = true;
  int sides = 8;
};

struct TrunkRecipe {
  Range height{2.5f, 2.5f};
  Range width{0.45f, 0.45f};
  glm::vec3 colour{0.42f, 0.29f, 0.2f};
};

enum class CrownShape { Round, Cone };

struct CrownRecipe {
  CrownShape shape = CrownShape::Round;
  Range width{3, 3};
  Range height{3, 3};
  std::vector<glm::vec3> colours;
  /// Round crowns: this many balls (a big one and smaller ones on top); cones: stacked tiers.
  IntRange layers{1, 1};
};

/// One structure recipe, read and checked.
struct StructureRecipe {
  /// The file's name without ".json"; towns choose structures by it.
  std::string name;
  /// The name its copies carry in the scene, numbered ("Town Hall", "House 3").
  std::string label;
  StructureKind kind = StructureKind::Building;
  /// "Hit", "break" or "break2".
  std::string tag = "Hit";
  /// Which of the smash sounds plays when it breaks: 1 to 4 (trees 1 to 3).
  int smash = 1;
  DebrisCounts debris;
  /// Mass a cubic metre of its pieces.
  float density = 0.08f;
  /// The colour of the broken faces inside; none: a darker wall (or crown) colour.
  std::optional<glm::vec3> inner;

  // A building.
  Range width{6, 6};
  Range depth{6, 6};
  IntRange storeys{1, 1};
  Range storeyHeight{3, 3};
  std::vector<glm::vec3> walls;
  std::optional<glm::vec3> base;  // a plinth along the ground
  std::optional<glm::vec3> cornice;  // a band at the top of the walls
  RoofRecipe roof;
  std::optional<WindowRecipe> windows;
  std::optional<DoorRecipe> door;
  std::optional<ShopfrontRecipe> shopfront;
  ChimneyRecipe chimney;
  std::optional<SetbackRecipe> setback;
  std::optional<TowerRecipe> tower;
  std::optional<UpperRecipe> upper;
  /// Shapes added as they are (a shape recipe has nothing else).
  std::vector<ShapeRecipe> shapes;

  // A tree.
  TrunkRecipe trunk;
  CrownRecipe crown;
  /// How much darker a burnt tree's pieces are than the tree: 0 not at all, 1 black.
  float burnt = 0.4f;
};

/// Reads a structure recipe document named `name`; `file` names it in messages.
StructureRecipe ParseStructure(const nlohmann::json& document, std::string name, const std::string& file);

/// Reads a structure recipe file; messages name it as `label` (e.g. "structures/house.json").
StructureRecipe LoadStructure(const std::filesystem::path& path, const std::string& label);

}  // namespace rubble::towngen
