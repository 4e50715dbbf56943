#pragma once

#include <span>

#include <glm/glm.hpp>

namespace rubble {

/// The volume of the convex hull of `points` and, through `centroid`, its centre of mass; 0,
/// and the centre of the points' box, when they enclose nothing (fewer than four, or all in a
/// plane). Made for the handful of corners of a broken piece's hull, for which it is quick:
/// its work grows with the square of the count.
float ConvexHullVolume(std::span<const glm::vec3> points, glm::vec3& centroid);

}  // namespace rubble
