#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace rubble::fracture {

/// A convex hull of at most `maxPoints` (at least 4) of `points`, picked greedily to keep as
/// much of their hull as it can: it starts from a large tetrahedron of them and adds, one at a
/// time, the point that lies farthest outside the hull so far, until `maxPoints` points make the
/// hull or none lies more than `epsilon` outside. Returns the hull's corners (all of them input
/// points, so the hull never reaches beyond the points' own), in a fixed order for a given input;
/// fewer than 4 when the points span no volume.
std::vector<glm::dvec3> SimplifiedHull(const std::vector<glm::dvec3>& points, int maxPoints, double epsilon);

}  // namespace rubble::fracture
