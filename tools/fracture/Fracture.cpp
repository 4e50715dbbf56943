#include "fracture/Fracture.h"

#include <algorithm>
#include <string>

#include "fracture/ConvexPolyhedron.h"
#include "fracture/FlatFaces.h"
#include "fracture/PartSolids.h"
#include "fracture/SimplifiedHull.h"
#include "fracture/VoronoiSites.h"

namespace rubble::fracture {
namespace {

// The faces of the box a cell starts as; they lie outside every part, so they never show.
constexpr int kBoxTag = -2;

// Tolerances, as fractions of the structure's size (its box's diagonal): corners nearer a cut
// than this count as on it; sites are at least this far apart; bits smaller than this (cubed)
// are dropped as slivers a cut grazed.
constexpr double kOnPlane = 1e-6;
constexpr double kSiteSpacing = 1e-4;
constexpr double kSliver = 1e-9;

bool Overlap(const glm::dvec3& minA, const glm::dvec3& maxA, const glm::dvec3& minB, const glm::dvec3& maxB,
             double margin) {
  return minA.x <= maxB.x + margin && minB.x <= maxA.x + margin && minA.y <= maxB.y + margin &&
         minB.y <= maxA.y + margin && minA.z <= maxB.z + margin && minB.z <= maxA.z + margin;
}

void CheckSettings(const FractureSettings& settings) {
  if (settings.pieces < 1 || settings.pieces > FractureSettings::kMaxPieces)
    throw FractureError("pieces is " + std::to_string(settings.pieces) + ", but must be 1 to " +
                        std::to_string(FractureSettings::kMaxPieces));
  if (settings.maxHullPoints < 4)
    throw FractureError("maxHullPoints is " + std::to_string(settings.maxHullPoints) +
                        ", but a collider needs at least 4 points");
  CheckLook(settings.inner, "the inner look");
}

// The Voronoi cell of `sites[site]` within `box`: the box cut by the planes halfway to the other
// sites, nearest first, until no site is near enough to cut it. Its cut faces are tagged with
// the other site's index. Empty when an earlier site lies at the same point.
ConvexPolyhedron Cell(const std::vector<glm::dvec3>& sites, std::size_t site, const ConvexPolyhedron& box,
                      double epsilon) {
  const glm::dvec3 here = sites[site];
  std::vector<std::pair<double, std::size_t>> others;
  others.reserve(sites.size());
  for (std::size_t j = 0; j < sites.size(); ++j)
    if (j != site) others.emplace_back(glm::distance(here, sites[j]), j);
  std::sort(others.begin(), others.end());

  ConvexPolyhedron cell = box;
  auto reach = [&] {
    double r = 0;
    for (const glm::dvec3& v : cell.Vertices()) r = std::max(r, glm::distance(here, v));
    return r;
  };
  double radius = reach();
  for (const auto& [distance, j] : others) {
    if (distance == 0) {
      if (j < site) return {};
      continue;
    }
    // A site twice as far as the cell's farthest corner cannot cut it, nor can any after it.
    if (distance * 0.5 > radius + epsilon) break;
    const glm::dvec3 normal = (sites[j] - here) / distance;
    cell.Clip(normal, glm::dot(normal, (here + sites[j]) * 0.5), static_cast<int>(j), epsilon);
    if (cell.Empty()) break;
    radius = reach();
  }
  return cell;
}

}  // namespace

std::vector<Piece> Fracture(const std::vector<ConvexPart>& parts, const FractureSettings& settings) {
  CheckSettings(settings);
  const std::vector<ConvexPolyhedron> solids = PartSolids(parts);
  std::vector<const ConvexPolyhedron*> body;
  for (std::size_t i = 0; i < parts.size(); ++i)
    if (parts[i].solid) body.push_back(&solids[i]);
  if (body.empty()) throw FractureError("no part is solid: a structure needs at least one solid part to break");

  std::vector<glm::dvec3> partMin(solids.size()), partMax(solids.size());
  glm::dvec3 min(0), max(0);
  for (std::size_t i = 0; i < solids.size(); ++i) {
    solids[i].Bounds(partMin[i], partMax[i]);
    min = i == 0 ? partMin[i] : glm::min(min, partMin[i]);
    max = i == 0 ? partMax[i] : glm::max(max, partMax[i]);
  }
  const double size = glm::distance(min, max);
  const double epsilon = kOnPlane * size;
  const double sliver = kSliver * size * size * size;
  const ConvexPolyhedron box = ConvexPolyhedron::Box(min - glm::dvec3(0.01 * size), max + glm::dvec3(0.01 * size), kBoxTag);
  const std::vector<glm::dvec3> sites = VoronoiSites(body, settings.pieces, settings.seed, kSiteSpacing * size);

  std::vector<Piece> pieces;
  pieces.reserve(sites.size());
  for (std::size_t site = 0; site < sites.size(); ++site) {
    const ConvexPolyhedron cell = Cell(sites, site, box, epsilon);
    if (cell.Empty()) continue;
    glm::dvec3 cellMin, cellMax;
    cell.Bounds(cellMin, cellMax);

    // The cell's share of each part: the part cut by the cell's faces (the box's are outside).
    struct Bit {
      std::size_t part;
      ConvexPolyhedron solid;
      double volume;
      glm::dvec3 centroid;
    };
    std::vector<Bit> bits;
    double volume = 0;
    glm::dvec3 moment(0);
    for (std::size_t part = 0; part < solids.size(); ++part) {
      if (!Overlap(cellMin, cellMax, partMin[part], partMax[part], epsilon)) continue;
      Bit bit{part, solids[part], 0, glm::dvec3(0)};
      for (const ConvexPolyhedron::Face& face : cell.Faces()) {
        if (face.tag == kBoxTag) continue;
        bit.solid.Clip(face.normal, face.offset, kCutTag, epsilon);
        if (bit.solid.Empty()) break;
      }
      if (bit.solid.Empty()) continue;
      bit.volume = bit.solid.Volume(&bit.centroid);
      if (bit.volume <= sliver) continue;
      if (parts[part].solid) {
        volume += bit.volume;
        moment += bit.volume * bit.centroid;
      }
      bits.push_back(std::move(bit));
    }
    if (volume <= 0) continue;

    Piece piece;
    const glm::dvec3 centre = moment / volume;
    piece.centre = glm::vec3(centre);
    piece.volume = static_cast<float>(volume);
    std::vector<glm::dvec3> solidCorners;
    for (const Bit& bit : bits) {
      Fragment fragment;
      fragment.part = bit.part;
      fragment.solid = parts[bit.part].solid;
      fragment.firstIndex = static_cast<uint32_t>(piece.mesh.indices.size());
      fragment.volume = static_cast<float>(bit.volume);
      AppendFlatFaces(piece.mesh, bit.solid, centre, parts, settings.inner);
      fragment.indexCount = static_cast<uint32_t>(piece.mesh.indices.size()) - fragment.firstIndex;
      piece.fragments.push_back(fragment);
      if (fragment.solid)
        for (const glm::dvec3& v : bit.solid.Vertices()) solidCorners.push_back(v - centre);
    }
    for (const glm::dvec3& p : SimplifiedHull(solidCorners, settings.maxHullPoints, epsilon))
      piece.hull.emplace_back(p);
    // A sliver too thin to hold a collider is dropped with its bits.
    if (piece.hull.size() < 4) continue;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

}  // namespace rubble::fracture
