/*
 * Turns raw part points into convex polyhedra and refuses bad input before geometry is built on
 * it. For each part the point count, the coordinates and the look are checked first, then the hull
 * is made and measured for flatness. The first failure throws, so a returned list has one solid
 * per part, in order, and solids[i] belongs to parts[i].
 */
#include "fracture/PartSolids.h"

#include <cmath>

#include "fracture/FractureError.h"

namespace rubble::fracture {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Below this fraction of its box's volume a hull is taken for flat: a 1 mm sheet a metre square
// set on the slant fills about 1e-3 of its box, points of one plane lifted off it by rounding
// far less.
constexpr double kFlatFraction = 1e-6;

}  // namespace

std::string PartLabel(const std::vector<ConvexPart>& parts, std::size_t index) {
  const std::string& name = parts[index].name;
  return "part " + std::to_string(index) + (name.empty() ? "" : " \"" + name + "\"");
}

void CheckLook(const Look& look, const std::string& whose) {
  const glm::vec3& c = look.colour;
  // The finite test is needed beside the range test: a NaN colour compares false with both 0 and 1
  // and would pass as in range.
  if (!Finite(c) || c.x < 0 || c.y < 0 || c.z < 0 || c.x > 1 || c.y > 1 || c.z > 1)
    throw FractureError(whose + ": the colour must be three numbers from 0 to 1");
  if (!std::isfinite(look.glow) || look.glow < 0 || look.glow > 1)
    throw FractureError(whose + ": the glow must be a number from 0 to 1");
}

std::vector<ConvexPolyhedron> PartSolids(const std::vector<ConvexPart>& parts) {
  std::vector<ConvexPolyhedron> solids;
  solids.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const ConvexPart& part = parts[i];
    const std::string label = PartLabel(parts, i);
    if (part.points.size() < 4)
      throw FractureError(label + ": " + std::to_string(part.points.size()) +
                          " points, but a convex part needs at least 4");
    std::vector<glm::dvec3> points;
    points.reserve(part.points.size());
    for (std::size_t p = 0; p < part.points.size(); ++p) {
      if (!Finite(part.points[p]))
        throw FractureError(label + ": point " + std::to_string(p) + " is not a finite number");
      points.emplace_back(part.points[p]);
    }
    CheckLook(part.look, label);
    ConvexPolyhedron solid = ConvexPolyhedron::Hull(points, static_cast<int>(i));
    glm::dvec3 min(0), max(0);
    solid.Bounds(min, max);
    const glm::dvec3 size = max - min;
    // The limit scales with the bounding box, so it works at any size: a 2 by 2 by 1 box allows
    // nothing at or below 4e-6. The negated comparison also refuses a NaN volume.
    if (solid.Empty() || !(solid.Volume() > kFlatFraction * size.x * size.y * size.z) || solid.Volume() <= 0)
      throw FractureError(label + ": its points span no volume (they lie in one plane, on one line or at one point)");
    solids.push_back(std::move(solid));
  }
  return solids;
}

}  // namespace rubble::fracture
