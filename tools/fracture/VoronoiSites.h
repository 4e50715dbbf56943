#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "fracture/ConvexPolyhedron.h"

namespace rubble::fracture {

/// `count` points inside the `solids`, drawn from `seed` (the same seed, the same points in the
/// same order). Each is the best of a few uniform candidates, the one farthest from the points
/// before it, so the cells come out of even sizes rather than in clumps and slivers; no two are
/// nearer than `spacing` unless a solid is too small to hold them.
std::vector<glm::dvec3> VoronoiSites(const std::vector<const ConvexPolyhedron*>& solids, int count, uint64_t seed,
                                     double spacing);

}  // namespace rubble::fracture
