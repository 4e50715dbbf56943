#include "fracture/SimplifiedHull.h"

#include <algorithm>

#include "fracture/ConvexPolyhedron.h"

namespace rubble::fracture {
namespace {

// The index of the point for which `score` is greatest (the first of equals), or -1.
template <class Score>
int Farthest(const std::vector<glm::dvec3>& points, Score score, double& best) {
  int index = -1;
  best = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double s = score(points[i]);
    if (index < 0 || s > best) {
      best = s;
      index = static_cast<int>(i);
    }
  }
  return index;
}

}  // namespace

std::vector<glm::dvec3> SimplifiedHull(const std::vector<glm::dvec3>& points, int maxPoints, double epsilon) {
  if (points.size() < 4) return {};
  glm::dvec3 mean(0);
  for (const glm::dvec3& p : points) mean += p;
  mean /= static_cast<double>(points.size());

  // A large tetrahedron: the point farthest from the mean, the one farthest from it, the one
  // farthest from their line, the one farthest from their plane.
  double reach = 0;
  const int a = Farthest(points, [&](const glm::dvec3& p) { return glm::distance(p, mean); }, reach);
  const glm::dvec3 pa = points[static_cast<std::size_t>(a)];
  const int b = Farthest(points, [&](const glm::dvec3& p) { return glm::distance(p, pa); }, reach);
  const glm::dvec3 pb = points[static_cast<std::size_t>(b)];
  const glm::dvec3 along = glm::normalize(pb - pa);
  const int c = Farthest(points, [&](const glm::dvec3& p) {
    const glm::dvec3 d = p - pa;
    return glm::length(d - along * glm::dot(d, along));
  }, reach);
  if (reach <= epsilon) return {};
  const glm::dvec3 pc = points[static_cast<std::size_t>(c)];
  const glm::dvec3 up = glm::normalize(glm::cross(pb - pa, pc - pa));
  const int d = Farthest(points, [&](const glm::dvec3& p) { return std::abs(glm::dot(p - pa, up)); }, reach);
  if (reach <= epsilon) return {};

  std::vector<glm::dvec3> corners = {pa, pb, pc, points[static_cast<std::size_t>(d)]};
  ConvexPolyhedron hull = ConvexPolyhedron::Hull(corners, 0);
  // Each round adds a point strictly outside, so the hull only grows; the bound is a backstop.
  for (std::size_t round = 0; round < 4 * points.size() && hull.Vertices().size() < static_cast<std::size_t>(maxPoints);
       ++round) {
    double outside = 0;
    const int next = Farthest(points, [&](const glm::dvec3& p) {
      double distance = -1e300;
      for (const ConvexPolyhedron::Face& face : hull.Faces())
        distance = std::max(distance, glm::dot(face.normal, p) - face.offset);
      return distance;
    }, outside);
    if (outside <= epsilon) break;
    corners = hull.Vertices();
    corners.push_back(points[static_cast<std::size_t>(next)]);
    // Adding a point can swallow earlier corners; the hull keeps only the corners it needs.
    hull = ConvexPolyhedron::Hull(corners, 0);
  }
  return hull.Vertices();
}

}  // namespace rubble::fracture
