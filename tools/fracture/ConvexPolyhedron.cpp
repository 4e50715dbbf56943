/*
 * Builds closed convex solids as corner lists plus faces that index them, and cuts them by planes.
 * Hull and Box create the corners and loops and leave it to FitPlane to turn each face outwards.
 * Clip relies on that winding to find the edges of the face it adds, and Volume relies on it for
 * the sign of its sum. A solid that loses its volume ends with both lists empty, which the other
 * methods accept.
 */
#include "fracture/ConvexPolyhedron.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <LinearMath/btConvexHullComputer.h>

namespace rubble::fracture {
namespace {

// Where a corner lies against a cutting plane.
enum class Side : signed char { Inside = -1, On = 0, Outside = 1 };

}  // namespace

ConvexPolyhedron ConvexPolyhedron::Hull(const std::vector<glm::dvec3>& points, int tag) {
  ConvexPolyhedron result;
  if (points.size() < 4) return result;
  std::vector<double> coords;
  coords.reserve(points.size() * 3);
  for (const glm::dvec3& p : points) coords.insert(coords.end(), {p.x, p.y, p.z});
  btConvexHullComputer hull;
  // The stride is three packed doubles. The two zeros ask for no shrinking, so the hull's corners
  // stay input points and can be looked up by their original index below.
  hull.compute(coords.data(), static_cast<int>(3 * sizeof(double)), static_cast<int>(points.size()), 0, 0);
  if (hull.faces.size() < 4) return result;
  // The hull's corners are input points: take them at full precision rather than as floats.
  for (int i = 0; i < hull.vertices.size(); ++i)
    result.vertices_.push_back(points[static_cast<std::size_t>(hull.original_vertex_index[i])]);
  // The mean of the corners lies inside a convex solid, which is all FitPlane needs to tell
  // outwards from inwards.
  glm::dvec3 inside(0);
  for (const glm::dvec3& v : result.vertices_) inside += v;
  inside /= static_cast<double>(result.vertices_.size());
  for (int f = 0; f < hull.faces.size(); ++f) {
    Face face;
    face.tag = tag;
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btConvexHullComputer::Edge* edge = first;
    do {
      // Corner numbers can be used as they are, since vertices_ was filled in the hull's own
      // order. The size limit ends the walk should the edges not lead back to the first.
      face.loop.push_back(edge->getSourceVertex());
      edge = edge->getNextEdgeOfFace();
    } while (edge != first && face.loop.size() <= static_cast<std::size_t>(hull.vertices.size()));
    result.FitPlane(face, inside);
    result.faces_.push_back(std::move(face));
  }
  return result;
}

ConvexPolyhedron ConvexPolyhedron::Box(const glm::dvec3& min, const glm::dvec3& max, int tag) {
  ConvexPolyhedron box;
  for (int i = 0; i < 8; ++i)
    box.vertices_.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
  // Corners by bit (x = 1, y = 2, z = 4), each face counter-clockwise from outside.
  const int loops[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  const glm::dvec3 inside = (min + max) * 0.5;
  for (const auto& loop : loops) {
    Face face;
    face.loop.assign(loop, loop + 4);
    face.tag = tag;
    box.FitPlane(face, inside);
    box.faces_.push_back(std::move(face));
  }
  return box;
}

void ConvexPolyhedron::FitPlane(Face& face, const glm::dvec3& inside) const {
  glm::dvec3 normal(0), centre(0);
  const std::size_t n = face.loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const glm::dvec3& a = vertices_[static_cast<std::size_t>(face.loop[i])];
    const glm::dvec3& b = vertices_[static_cast<std::size_t>(face.loop[(i + 1) % n])];
    // Summing over all edges tolerates collinear corners, where a cross product of two edges could
    // vanish. For the unit square (0,0), (1,0), (1,1), (0,1) in the xy plane the sum is (0, 0, 2):
    // twice the area, along the normal.
    normal += glm::dvec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
    centre += a;
  }
  centre /= static_cast<double>(n);
  const double length = glm::length(normal);
  // A face without area gets a zero normal instead of a division by zero.
  normal = length > 0 ? normal / length : glm::dvec3(0);
  // Loop and normal are flipped together, so the corners stay counter-clockwise around the normal.
  if (glm::dot(normal, centre - inside) < 0) {
    std::reverse(face.loop.begin(), face.loop.end());
    normal = -normal;
  }
  face.normal = normal;
  face.offset = glm::dot(normal, centre);
}

// Sorts the corners by side, rebuilds each face from what is left of it, closes the hole with a
// cap face, then renumbers the corners. The members are replaced only at the end, as the lambdas
// read the old corners until then.
void ConvexPolyhedron::Clip(const glm::dvec3& normal, double offset, int tag, double epsilon) {
  std::vector<Side> side(vertices_.size());
  bool anyInside = false, anyOutside = false;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    const double distance = glm::dot(normal, vertices_[i]) - offset;
    side[i] = distance > epsilon ? Side::Outside : distance < -epsilon ? Side::Inside : Side::On;
    anyInside |= side[i] == Side::Inside;
    anyOutside |= side[i] == Side::Outside;
  }
  if (!anyOutside) return;
  // What remains only touches the plane, so it has no volume.
  if (!anyInside) {
    vertices_.clear();
    faces_.clear();
    return;
  }

  std::vector<glm::dvec3> vertices;
  std::vector<bool> onPlane;
  // Maps an old corner to its new index, -1 until a face first needs it, so that faces go on
  // sharing corners.
  std::vector<int> kept(vertices_.size(), -1);
  auto keep = [&](int old) {
    int& index = kept[static_cast<std::size_t>(old)];
    if (index < 0) {
      index = static_cast<int>(vertices.size());
      vertices.push_back(vertices_[static_cast<std::size_t>(old)]);
      onPlane.push_back(side[static_cast<std::size_t>(old)] == Side::On);
    }
    return index;
  };
  // Each crossed edge is met by its two faces: both must get the same new corner.
  std::vector<std::pair<std::pair<int, int>, int>> crossings;
  auto cross = [&](int a, int b) {
    // Neighbouring faces run along a shared edge in opposite directions. Ordering the ends gives
    // both the same key, and the same rounding in the new corner.
    const std::pair<int, int> key = std::minmax(a, b);
    for (const auto& [edge, index] : crossings)
      if (edge == key) return index;
    const glm::dvec3& p = vertices_[static_cast<std::size_t>(key.first)];
    const glm::dvec3& q = vertices_[static_cast<std::size_t>(key.second)];
    const double dp = glm::dot(normal, p) - offset, dq = glm::dot(normal, q) - offset;
    const int index = static_cast<int>(vertices.size());
    // The ends lie strictly on opposite sides, so the divisor is not zero. With dp = -1 and dq = 3
    // the corner lies -1 / -4 = 0.25 of the way from p to q.
    vertices.push_back(p + (q - p) * (dp / (dp - dq)));
    onPlane.push_back(true);
    crossings.push_back({key, index});
    return index;
  };

  std::vector<Face> faces;
  // The new face's edges, each the reverse of an edge a kept face has in the plane.
  std::vector<std::pair<int, int>> capEdges;
  for (const Face& face : faces_) {
    Face clipped;
    clipped.normal = face.normal;
    clipped.offset = face.offset;
    clipped.tag = face.tag;
    const std::size_t n = face.loop.size();
    for (std::size_t i = 0; i < n; ++i) {
      const int a = face.loop[i], b = face.loop[(i + 1) % n];
      const Side sa = side[static_cast<std::size_t>(a)], sb = side[static_cast<std::size_t>(b)];
      // Corners on the plane are kept as they are, and only an edge from inside to outside or back
      // gets a new one. A square with corners in, in, out, out becomes the two inside corners
      // followed by two crossings.
      if (sa != Side::Outside) clipped.loop.push_back(keep(a));
      if ((sa == Side::Inside && sb == Side::Outside) || (sa == Side::Outside && sb == Side::Inside))
        clipped.loop.push_back(cross(a, b));
    }
    const bool flat = std::all_of(clipped.loop.begin(), clipped.loop.end(),
                                  [&](int v) { return onPlane[static_cast<std::size_t>(v)]; });
    // A face lying wholly in the plane is left out because the cap takes its place; keeping both
    // would double the surface there.
    if (clipped.loop.size() < 3 || flat) continue;
    const std::size_t m = clipped.loop.size();
    for (std::size_t i = 0; i < m; ++i) {
      const int a = clipped.loop[i], b = clipped.loop[(i + 1) % m];
      if (onPlane[static_cast<std::size_t>(a)] && onPlane[static_cast<std::size_t>(b)]) capEdges.emplace_back(b, a);
    }
    faces.push_back(std::move(clipped));
  }

  // An edge in the plane with kept faces on both sides (a corner grazed within epsilon) is no
  // edge of the new face.
  std::sort(capEdges.begin(), capEdges.end());
  std::vector<std::pair<int, int>> edges;
  for (const auto& edge : capEdges)
    if (!std::binary_search(capEdges.begin(), capEdges.end(), std::make_pair(edge.second, edge.first)))
      edges.push_back(edge);
  Face cap;
  cap.normal = normal;
  cap.offset = offset;
  cap.tag = tag;
  bool chained = !edges.empty();
  if (chained) {
    // Walk the edges from corner to corner; each corner must start exactly one edge.
    auto next = [&](int from) {
      // Corner indices start at 0, so -1 sorts before every edge that leaves this corner.
      const auto it = std::lower_bound(edges.begin(), edges.end(), std::make_pair(from, -1));
      if (it == edges.end() || it->first != from) return -1;
      if (it + 1 != edges.end() && (it + 1)->first == from) return -1;
      return it->second;
    };
    int at = edges.front().first;
    do {
      cap.loop.push_back(at);
      at = next(at);
    } while (at >= 0 && at != edges.front().first && cap.loop.size() <= edges.size());
    // The walk must close and use every edge; two separate loops would close early with a smaller
    // count.
    chained = at == edges.front().first && cap.loop.size() == edges.size();
  }
  if (!chained) {
    // Rounding left the edges in no single loop: order the corners in the plane by angle.
    cap.loop.clear();
    // Leaves out corners that were created only for faces since dropped.
    std::vector<bool> used(vertices.size(), false);
    for (const Face& face : faces)
      for (int v : face.loop) used[static_cast<std::size_t>(v)] = true;
    glm::dvec3 centre(0);
    for (std::size_t v = 0; v < vertices.size(); ++v)
      if (onPlane[v] && used[v]) {
        cap.loop.push_back(static_cast<int>(v));
        centre += vertices[v];
      }
    if (!cap.loop.empty()) centre /= static_cast<double>(cap.loop.size());
    // Crossing with an axis nearly parallel to the normal would give a vector too short to
    // normalise well. As u, w and the normal are right-handed, rising angles run counter-clockwise
    // seen from outside.
    const glm::dvec3 u = glm::normalize(std::abs(normal.x) < 0.9 ? glm::cross(normal, glm::dvec3(1, 0, 0))
                                                                 : glm::cross(normal, glm::dvec3(0, 1, 0)));
    const glm::dvec3 w = glm::cross(normal, u);
    std::vector<std::pair<double, int>> byAngle;
    for (int v : cap.loop) {
      const glm::dvec3 d = vertices[static_cast<std::size_t>(v)] - centre;
      byAngle.emplace_back(std::atan2(glm::dot(d, w), glm::dot(d, u)), v);
    }
    std::sort(byAngle.begin(), byAngle.end());
    for (std::size_t i = 0; i < byAngle.size(); ++i) cap.loop[i] = byAngle[i].second;
  }
  if (cap.loop.size() >= 3) faces.push_back(std::move(cap));

  // Drop the corners no face uses any more.
  std::vector<int> renumber(vertices.size(), -1);
  vertices_.clear();
  for (Face& face : faces)
    for (int& v : face.loop) {
      int& index = renumber[static_cast<std::size_t>(v)];
      if (index < 0) {
        index = static_cast<int>(vertices_.size());
        vertices_.push_back(vertices[static_cast<std::size_t>(v)]);
      }
      v = index;
    }
  faces_ = std::move(faces);
  // Four faces are the fewest that enclose a volume; clearing both lists keeps Empty and Vertices
  // in agreement.
  if (faces_.size() < 4) {
    vertices_.clear();
    faces_.clear();
  }
}

double ConvexPolyhedron::Volume(glm::dvec3* centroid) const {
  // Tetrahedra from a corner to each face's fan add up to the volume.
  double volume = 0;
  glm::dvec3 moment(0);
  if (!vertices_.empty()) {
    const glm::dvec3 apex = vertices_.front();
    for (const Face& face : faces_) {
      const glm::dvec3 a = vertices_[static_cast<std::size_t>(face.loop[0])];
      for (std::size_t i = 1; i + 1 < face.loop.size(); ++i) {
        const glm::dvec3 b = vertices_[static_cast<std::size_t>(face.loop[i])];
        const glm::dvec3 c = vertices_[static_cast<std::size_t>(face.loop[i + 1])];
        // Positive for loops wound outwards, and zero for faces that contain the apex. A unit cube
        // gets its volume from the three faces away from the apex, two tetrahedra each: 6 * 1/6 =
        // 1.
        const double v = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0;
        volume += v;
        // A tetrahedron's centroid is the mean of its four corners, weighted here by its volume.
        moment += v * (apex + a + b + c) / 4.0;
      }
    }
  }
  if (centroid) *centroid = volume > 0 ? moment / volume : glm::dvec3(0);
  return volume;
}

void ConvexPolyhedron::Bounds(glm::dvec3& min, glm::dvec3& max) const {
  // With no corners both results are the origin.
  min = max = vertices_.empty() ? glm::dvec3(0) : vertices_.front();
  for (const glm::dvec3& v : vertices_) {
    min = glm::min(min, v);
    max = glm::max(max, v);
  }
}

}  // namespace rubble::fracture
