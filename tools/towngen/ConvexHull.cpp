/*
 * Finds the flat faces of a convex hull by brute force and turns them into triangles.
 * ConvexHullFaces merges near-equal points, keeps the planes through three of them that have the
 * rest on one side, then gathers and orders the corners lying on each. AppendHull fans those faces
 * out into the mesh.
 */
#include "towngen/ConvexHull.h"

#include <algorithm>
#include <cmath>

namespace rubble::towngen {

std::vector<HullFace> ConvexHullFaces(const std::vector<glm::vec3>& input) {
  glm::vec3 low(0), high(0);
  if (!input.empty()) low = high = input[0];
  for (const glm::vec3& p : input) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  const float scale = std::max(glm::length(high - low), 1e-6f);
  // Tolerances follow the input's size: with a bounding box diagonal of 10, eps is 1e-4, and
  // points that close count as one, or as lying on a plane.
  const float eps = 1e-5f * scale;

  std::vector<glm::vec3> points;
  for (const glm::vec3& p : input)
    if (std::none_of(points.begin(), points.end(), [&](const glm::vec3& q) { return glm::length(p - q) <= eps; }))
      points.push_back(p);

  struct Plane {
    glm::vec3 normal;
    float offset;
  };
  std::vector<Plane> planes;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (std::size_t k = j + 1; k < n; ++k) {
        glm::vec3 normal = glm::cross(points[j] - points[i], points[k] - points[i]);
        const float area = glm::length(normal);
        // The cross product's length is twice the triangle's area, hence a limit in squared units.
        // Triples nearly on a line give no dependable normal.
        if (area <= eps * scale) continue;
        normal /= area;
        const float offset = glm::dot(normal, points[i]);
        bool above = false, below = false;
        for (const glm::vec3& p : points) {
          const float distance = glm::dot(normal, p) - offset;
          above = above || distance > eps;
          below = below || distance < -eps;
          if (above && below) break;
        }
        if (above == below) continue;  // points on both sides (or none: a flat set)
        // The normal must point away from the points. Negating both normal and offset keeps the
        // same plane but turns its other side outward.
        const Plane plane = above ? Plane{-normal, -offset} : Plane{normal, offset};
        // A face with more than three corners is found once per triple: a cube's side has four
        // corners, so four triples give the same plane.
        const bool known = std::any_of(planes.begin(), planes.end(), [&](const Plane& q) {
          return glm::dot(q.normal, plane.normal) > 1 - 1e-6f && std::abs(q.offset - plane.offset) <= eps;
        });
        if (!known) planes.push_back(plane);
      }

  std::vector<HullFace> faces;
  for (const Plane& plane : planes) {
    HullFace face{plane.normal, {}};
    for (const glm::vec3& p : points)
      if (std::abs(glm::dot(plane.normal, p) - plane.offset) <= eps) face.corners.push_back(p);
    glm::vec3 centre(0);
    for (const glm::vec3& p : face.corners) centre += p;
    centre /= static_cast<float>(face.corners.size());
    const glm::vec3 u = glm::normalize(face.corners[0] - centre);
    // With v as normal × u, growing angles run counter-clockwise seen from outside, the order
    // HullFace promises.
    const glm::vec3 v = glm::cross(plane.normal, u);
    std::sort(face.corners.begin(), face.corners.end(), [&](const glm::vec3& a, const glm::vec3& b) {
      return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u)) <
             std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    // Corners on a straight edge between two others add nothing but slivers.
    for (std::size_t c = 0; c < face.corners.size() && face.corners.size() > 3;) {
      const std::size_t count = face.corners.size();
      const glm::vec3& before = face.corners[(c + count - 1) % count];
      const glm::vec3& after = face.corners[(c + 1) % count];
      // After an erase c stays put, because the next corner has moved into its place.
      if (glm::length(glm::cross(face.corners[c] - before, after - face.corners[c])) <= eps * scale)
        face.corners.erase(face.corners.begin() + static_cast<std::ptrdiff_t>(c));
      else
        ++c;
    }
    faces.push_back(std::move(face));
  }
  return faces;
}

void AppendHull(MeshData& mesh, const std::vector<glm::vec3>& points, glm::vec4 colour) {
  for (const HullFace& face : ConvexHullFaces(points)) {
    // Vertices are not shared between faces, since each carries the normal of its own face;
    // indices therefore count from here.
    const auto first = static_cast<uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : face.corners) {
      mesh.positions.push_back(corner);
      mesh.normals.push_back(face.normal);
      mesh.colours.push_back(colour);
    }
    // A fan from the first corner covers a convex face: four corners give triangles 0 1 2 and 0 2
    // 3.
    for (uint32_t c = 1; c + 1 < face.corners.size(); ++c) {
      mesh.indices.push_back(first);
      mesh.indices.push_back(first + c);
      mesh.indices.push_back(first + c + 1);
    }
  }
}

}  // namespace rubble::towngen
