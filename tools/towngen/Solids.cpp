/*
 * Computes bare corner points for boxes, prisms and balls; no faces are made, and since a solid is
 * the hull of its points, their order carries no meaning for the caller.
 */
#include "towngen/Solids.h"

#include <cmath>

namespace rubble::towngen {
namespace {

constexpr float kTau = 6.28318530718f;

}  // namespace

// The three low bits of i pick max over min for x, y and z: i = 5 gives max x, min y, max z.
std::vector<glm::vec3> BoxPoints(glm::vec3 min, glm::vec3 max) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 8; ++i)
    points.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
  return points;
}

std::vector<glm::vec3> PrismPoints(glm::vec3 base, glm::vec2 radius, float height, int sides, float top) {
  std::vector<glm::vec3> points;
  // Half a step round, so that a four-sided prism has its faces square to the axes.
  for (int i = 0; i < sides; ++i) {
    // Four sides fall at 45, 135, 225 and 315 degrees, so radius 1 gives a square about 1.41 wide.
    const float angle = kTau * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
    points.push_back(base + glm::vec3(radius.x * std::cos(angle), 0, radius.y * std::sin(angle)));
  }
  // A cone gets one apex, not a ring of points all at the same spot.
  if (top <= 0) {
    points.push_back(base + glm::vec3(0, height, 0));
    return points;
  }
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 below = points[static_cast<std::size_t>(i)];
    points.push_back(base + glm::vec3((below.x - base.x) * top, height, (below.z - base.z) * top));
  }
  return points;
}

std::vector<glm::vec3> BallPoints(glm::vec3 centre, glm::vec3 radii, int sides, int rings) {
  std::vector<glm::vec3> points = {centre + glm::vec3(0, radii.y, 0), centre - glm::vec3(0, radii.y, 0)};
  for (int ring = 1; ring <= rings; ++ring) {
    // Measured from the top pole: three rings lie at 45, 90 and 135 degrees, clear of the poles.
    const float latitude = kTau * 0.5f * static_cast<float>(ring) / static_cast<float>(rings + 1);
    // Every other ring turned half a step, so the ball's faces are triangles, not thin slivers.
    const float turn = ring % 2 == 0 ? 0.5f : 0.0f;
    for (int i = 0; i < sides; ++i) {
      const float angle = kTau * (static_cast<float>(i) + turn) / static_cast<float>(sides);
      points.push_back(centre + glm::vec3(radii.x * std::sin(latitude) * std::cos(angle), radii.y * std::cos(latitude),
                                          radii.z * std::sin(latitude) * std::sin(angle)));
    }
  }
  return points;
}

}  // namespace rubble::towngen
