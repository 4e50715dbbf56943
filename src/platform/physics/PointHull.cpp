#include "platform/physics/PointHull.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rubble {
namespace {

// A triangle of the hull, wound so that its unit normal points out, and its plane's offset.
struct Face {
  int a, b, c;
  glm::vec3 normal;
  float offset;
};

Face MakeFace(std::span<const glm::vec3> points, int a, int b, int c, const glm::vec3& inside) {
  glm::vec3 normal = glm::cross(points[b] - points[a], points[c] - points[a]);
  const float length = glm::length(normal);
  normal = length > 0 ? normal / length : glm::vec3(0);
  if (glm::dot(normal, inside - points[a]) > 0) {
    std::swap(b, c);
    normal = -normal;
  }
  return {a, b, c, normal, glm::dot(normal, points[a])};
}

int Farthest(std::span<const glm::vec3> points, auto&& distance) {
  int best = 0;
  float far = -1;
  for (int i = 0; i < static_cast<int>(points.size()); ++i)
    if (const float d = distance(points[i]); d > far) {
      far = d;
      best = i;
    }
  return best;
}

}  // namespace

float ConvexHullVolume(std::span<const glm::vec3> points, glm::vec3& centroid) {
  if (points.empty()) {
    centroid = glm::vec3(0);
    return 0;
  }
  glm::vec3 low = points.front(), high = low;
  for (const glm::vec3& point : points) {
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  centroid = (low + high) * 0.5f;
  const glm::vec3 extent = high - low;
  // Points closer than this to a face are on it: a millionth of the piece's size.
  const float epsilon = 1e-6f * std::max({extent.x, extent.y, extent.z});
  if (points.size() < 4 || !(epsilon > 0)) return 0;

  // The first tetrahedron: two far apart, the farthest from their line, then from their plane.
  const int i0 = Farthest(points, [&](const glm::vec3& p) { return -p.x; });
  const int i1 = Farthest(points, [&](const glm::vec3& p) { return glm::distance(p, points[i0]); });
  const glm::vec3 along = glm::normalize(points[i1] - points[i0]);
  const int i2 = Farthest(points, [&](const glm::vec3& p) { return glm::length(glm::cross(p - points[i0], along)); });
  const glm::vec3 across = glm::cross(points[i1] - points[i0], points[i2] - points[i0]);
  if (!(glm::length(across) > epsilon * glm::distance(points[i0], points[i1]))) return 0;
  const glm::vec3 up = glm::normalize(across);
  const int i3 = Farthest(points, [&](const glm::vec3& p) { return std::abs(glm::dot(p - points[i0], up)); });
  if (!(std::abs(glm::dot(points[i3] - points[i0], up)) > epsilon)) return 0;

  const glm::vec3 inside = (points[i0] + points[i1] + points[i2] + points[i3]) * 0.25f;
  std::vector<Face> faces = {MakeFace(points, i0, i1, i2, inside), MakeFace(points, i0, i1, i3, inside),
                             MakeFace(points, i0, i2, i3, inside), MakeFace(points, i1, i2, i3, inside)};
  std::vector<bool> visible;
  std::vector<std::pair<int, int>> horizon;
  for (int p = 0; p < static_cast<int>(points.size()); ++p) {
    if (p == i0 || p == i1 || p == i2 || p == i3) continue;
    visible.assign(faces.size(), false);
    bool seen = false;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      visible[f] = glm::dot(faces[f].normal, points[p]) - faces[f].offset > epsilon;
      seen = seen || visible[f];
    }
    if (!seen) continue;
    // The horizon: edges of the faces the point sees whose other face it does not see; the new
    // faces join them to the point, wound as the faces they replace.
    horizon.clear();
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (!visible[f]) continue;
      const int corners[3] = {faces[f].a, faces[f].b, faces[f].c};
      for (int k = 0; k < 3; ++k) {
        const int u = corners[k], v = corners[(k + 1) % 3];
        bool shared = false;
        for (std::size_t g = 0; g < faces.size() && !shared; ++g) {
          if (g == f || !visible[g]) continue;
          const Face& other = faces[g];
          shared = (other.a == v && other.b == u) || (other.b == v && other.c == u) || (other.c == v && other.a == u);
        }
        if (!shared) horizon.emplace_back(u, v);
      }
    }
    std::size_t kept = 0;
    for (std::size_t f = 0; f < faces.size(); ++f)
      if (!visible[f]) faces[kept++] = faces[f];
    faces.resize(kept);
    for (const auto& [u, v] : horizon) faces.push_back(MakeFace(points, u, v, p, inside));
  }

  // Tetrahedra from the inside point to each face add up to the volume and its moment.
  double volume = 0;
  glm::dvec3 moment(0);
  const glm::dvec3 apex = inside;
  for (const Face& face : faces) {
    const glm::dvec3 a = points[face.a], b = points[face.b], c = points[face.c];
    const double v = glm::dot(a - apex, glm::cross(b - apex, c - apex)) / 6.0;
    volume += v;
    moment += v * (apex + a + b + c) / 4.0;
  }
  if (!(volume > 0)) return 0;
  centroid = glm::vec3(moment / volume);
  return static_cast<float>(volume);
}

}  // namespace rubble
