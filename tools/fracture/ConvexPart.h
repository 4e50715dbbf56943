#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "fracture/Look.h"

namespace rubble::fracture {

/// One convex part of a structure's intact model: the convex hull of its points, in metres in
/// the structure's frame.
struct ConvexPart {
  /// What the part is ("north wall", "roof"), for the messages that refuse it.
  std::string name;
  /// At least 4 points spanning a volume; points inside the hull are ignored.
  std::vector<glm::vec3> points;
  /// How its outer faces look.
  Look look;
  /// Solid parts make up the structure's body: they are cut into the pieces, count for their
  /// volume and make their colliders. The rest (windows, trims) are laid over a solid part: each
  /// piece carries the bits of them that lie in its cell, for looks only. Solid parts should not
  /// overlap one another (an overlap counts twice).
  bool solid = true;
};

}  // namespace rubble::fracture
