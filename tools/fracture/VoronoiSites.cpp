#include "fracture/VoronoiSites.h"

#include <algorithm>
#include <limits>

#include "platform/core/SplitMix64.h"

namespace rubble::fracture {
namespace {

// Candidates drawn for each point; more makes the cells more even and the draw slower.
constexpr int kCandidates = 4;
// Candidates tried for a point before one nearer than the spacing is taken anyway.
constexpr int kTries = 64;

struct Tetrahedron {
  glm::dvec3 corners[4];
};

double Uniform(uint64_t& state) { return static_cast<double>(SplitMix64(state) >> 11) * 0x1.0p-53; }

// A uniform point in a tetrahedron: three uniform numbers folded into the unit simplex.
glm::dvec3 PointIn(const Tetrahedron& t, uint64_t& state) {
  double s = Uniform(state), u = Uniform(state), v = Uniform(state);
  if (s + u > 1) {
    s = 1 - s;
    u = 1 - u;
  }
  if (u + v > 1) {
    const double w = v;
    v = 1 - s - u;
    u = 1 - w;
  } else if (s + u + v > 1) {
    const double w = v;
    v = s + u + v - 1;
    s = 1 - u - w;
  }
  return t.corners[0] * (1 - s - u - v) + t.corners[1] * s + t.corners[2] * u + t.corners[3] * v;
}

}  // namespace

std::vector<glm::dvec3> VoronoiSites(const std::vector<const ConvexPolyhedron*>& solids, int count, uint64_t seed,
                                     double spacing) {
  // The solids as tetrahedra, each drawn in proportion to its volume.
  std::vector<Tetrahedron> tetrahedra;
  std::vector<double> cumulative;
  double total = 0;
  for (const ConvexPolyhedron* solid : solids) {
    const auto& v = solid->Vertices();
    for (const ConvexPolyhedron::Face& face : solid->Faces())
      for (std::size_t i = 1; i + 1 < face.loop.size(); ++i) {
        const Tetrahedron t{{v.front(), v[static_cast<std::size_t>(face.loop[0])],
                             v[static_cast<std::size_t>(face.loop[i])], v[static_cast<std::size_t>(face.loop[i + 1])]}};
        const double volume = glm::dot(t.corners[1] - t.corners[0],
                                       glm::cross(t.corners[2] - t.corners[0], t.corners[3] - t.corners[0])) / 6.0;
        if (volume <= 0) continue;
        total += volume;
        tetrahedra.push_back(t);
        cumulative.push_back(total);
      }
  }
  std::vector<glm::dvec3> sites;
  if (tetrahedra.empty()) return sites;

  uint64_t state = seed;
  auto draw = [&] {
    const double at = Uniform(state) * total;
    const std::size_t i = std::min(static_cast<std::size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), at) -
                                                            cumulative.begin()),
                                   tetrahedra.size() - 1);
    return PointIn(tetrahedra[i], state);
  };
  auto nearest = [&](const glm::dvec3& p) {
    double best = std::numeric_limits<double>::infinity();
    for (const glm::dvec3& s : sites) best = std::min(best, glm::distance(p, s));
    return best;
  };
  sites.reserve(static_cast<std::size_t>(count));
  while (static_cast<int>(sites.size()) < count) {
    glm::dvec3 best(0);
    double bestDistance = -1;
    for (int tries = 0, found = 0; found < kCandidates && tries < kTries; ++tries) {
      const glm::dvec3 candidate = draw();
      const double distance = nearest(candidate);
      if (distance < spacing) continue;
      ++found;
      if (distance > bestDistance) {
        bestDistance = distance;
        best = candidate;
      }
    }
    // A spacing larger than the solids allow: take what comes, however near (the cell of a
    // point drawn twice is left empty).
    sites.push_back(bestDistance >= 0 ? best : draw());
  }
  return sites;
}

}  // namespace rubble::fracture
