#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Mesh.h"

namespace rubble::towngen {

/// One flat face of a convex hull: its outward normal and its corners, counter-clockwise as
/// seen from outside.
struct HullFace {
  glm::vec3 normal{0};
  std::vector<glm::vec3> corners;
};

/// The faces of the convex hull of `points`; none when the points do not span a volume. Meant
/// for the few points of a part (up to a few dozen): it tries every plane through three points.
std::vector<HullFace> ConvexHullFaces(const std::vector<glm::vec3>& points);

/// Appends the hull of `points` to `mesh` with flat faces, every vertex coloured `colour`.
void AppendHull(MeshData& mesh, const std::vector<glm::vec3>& points, glm::vec4 colour);

}  // namespace rubble::towngen
