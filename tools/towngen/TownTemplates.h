#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "towngen/StructureRecipe.h"
#include "towngen/TownLayout.h"

namespace rubble::towngen {

/// The templates' names for the three debris levels, in order: low, medium, high.
inline constexpr std::array<const char*, 3> kDebrisLevels = {"low", "medium", "high"};

/// What a template needs of one piece.
struct PieceEntry {
  /// Where it sits in its structure's frame.
  glm::vec3 centre{0};
  /// Cubic metres of solid.
  float volume = 0;
  /// The names of its render mesh and of its collider's points.
  std::string mesh;
  std::string hull;
};

/// A section of a structure as the town template writes it.
struct SectionEntry {
  /// The name of its intact mesh.
  std::string mesh;
  /// Its box and the box of its solid parts, in the structure's frame.
  glm::vec3 min{0}, max{0}, solidMin{0}, solidMax{0};
  /// The names of its pieces templates, low, medium and high.
  std::array<std::string, 3> pieces;
};

/// One structure of the town template.
struct StructureEntry {
  std::string name;
  const StructureRecipe* recipe = nullptr;
  /// On the ground, and its turn about y in degrees.
  glm::vec3 position{0};
  float yaw = 0;
  SectionEntry lower;
  std::optional<SectionEntry> upper;
};

/// The whole town template: its structures, props and roads.
struct TownEntry {
  std::string label;
  std::string roads;
  bool night = false;
  std::vector<StructureEntry> structures;
  std::vector<Prop> props;
};

/// The material every generated mesh is drawn with: white, lit, so the vertex colours show.
inline constexpr const char* kVertexMaterial = "vertexLit";
/// The physics layer of the pieces. A structure's trigger ignores it: only what strikes a
/// structure breaks it, and its pieces, which tumble inside it after the break and lie in the
/// triggers around, would cost the fall a pair each for nothing. (The open ground's "blank"
/// trigger of the gameplay scene ignores it too.)
inline constexpr int kDebrisLayer = 8;
/// What a break spawns: where the striking object was (while the UFO is in play), and where the
/// structure stood.
inline constexpr const char* kStrikeExplosion = "Attack1Explosion";
inline constexpr const char* kBuildingExplosion = "BuildingExplosion";

/// The town template document.
nlohmann::ordered_json TownTemplate(const TownEntry& town);

/// A pieces template document: one loose body a piece, `tag` on each, its mass its volume times `density`.
nlohmann::ordered_json PiecesTemplate(const std::string& name, const std::string& tag,
                                      const std::vector<PieceEntry>& pieces, float density);

/// A generated JSON document as it is written: one object a line where that keeps it readable.
std::string DocumentText(const nlohmann::ordered_json& document);

/// A name as a file name: "Town Hall 1" becomes "town-hall-1".
std::string Slug(const std::string& name);

}  // namespace rubble::towngen
