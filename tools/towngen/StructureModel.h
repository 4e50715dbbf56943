#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Mesh.h"
#include "fracture/ConvexPart.h"
#include "towngen/Dice.h"
#include "towngen/StructureRecipe.h"

namespace rubble::towngen {

using fracture::ConvexPart;
using fracture::Look;

/// A part of a structure that breaks as one: its intact model, its trigger and its pieces.
struct Section {
  std::vector<ConvexPart> parts;
  /// The box around every part, in the structure's own frame.
  glm::vec3 min{0};
  glm::vec3 max{0};
  /// The box around the solid parts: what the intact section stands in the way as.
  glm::vec3 solidMin{0};
  glm::vec3 solidMax{0};

  /// The intact model: every part's hull, flat faces, coloured by vertex (a is the glow).
  MeshData Mesh() const;
  /// The volume of the box around the solid parts, to share the pieces between sections.
  float SolidBoxVolume() const;
};

/// One copy of a structure recipe, drawn with its dice, in its own frame: the origin on the
/// ground at the middle of its footprint, its front towards -z.
struct StructureModel {
  /// The structure (for a tall building, its base).
  Section lower;
  /// The top of a tall building or its tower, brought down when the base breaks.
  std::optional<Section> upper;
  /// The colour of the broken faces inside.
  Look inner;
  /// The footprint's width (x) and depth (z).
  glm::vec2 footprint{0};
};

/// Draws a copy of `recipe` that fits in `room` (width along its front, depth); in a night
/// town some windows are lit.
StructureModel BuildStructure(const StructureRecipe& recipe, glm::vec2 room, bool night, Dice& dice);

/// The parts as they look once broken: a burnt tree is darker than a living one.
std::vector<ConvexPart> BrokenParts(const StructureRecipe& recipe, const Section& section);

}  // namespace rubble::towngen
