#pragma once

// The corner points of the simple solids structures are made of, in metres; each solid is the
// convex hull of its points.

#include <vector>

#include <glm/glm.hpp>

namespace rubble::towngen {

/// The eight corners of the box from `min` to `max`.
std::vector<glm::vec3> BoxPoints(glm::vec3 min, glm::vec3 max);

/// A prism (`top` 1), frustum (`top` below 1) or cone (`top` 0) of `sides` faces standing on the
/// ellipse of radii `radius` (x and z) around `base`, `height` tall.
std::vector<glm::vec3> PrismPoints(glm::vec3 base, glm::vec2 radius, float height, int sides, float top = 1);

/// A ball of `sides` meridians and `rings` rings of latitude (and two poles) with `radii`.
std::vector<glm::vec3> BallPoints(glm::vec3 centre, glm::vec3 radii, int sides, int rings);

}  // namespace rubble::towngen
