#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace rubble::fracture {

/// A convex polyhedron in double precision whose faces remember where they came from (a tag),
/// so that a face keeps its look through the cuts and a cut makes a face of its own.
class ConvexPolyhedron {
public:
  /// A planar convex face: its corners counter-clockwise seen from outside, and its plane
  /// dot(normal, x) = offset with the unit normal pointing out.
  struct Face {
    std::vector<int> loop;
    glm::dvec3 normal{0};
    double offset = 0;
    int tag = 0;
  };

  /// The convex hull of `points`, every face tagged `tag`. Empty when the points do not span
  /// a volume.
  static ConvexPolyhedron Hull(const std::vector<glm::dvec3>& points, int tag);
  /// The box between two corners, every face tagged `tag`.
  static ConvexPolyhedron Box(const glm::dvec3& min, const glm::dvec3& max, int tag);

  /// Keeps the part where dot(normal, x) <= offset (normal of unit length); the face made by
  /// the cut is tagged `tag`. Corners within `epsilon` of the plane count as on it, so cutting
  /// along a face or grazing a corner changes nothing.
  void Clip(const glm::dvec3& normal, double offset, int tag, double epsilon);

  /// Nothing left (fewer than four faces).
  bool Empty() const { return faces_.size() < 4; }
  const std::vector<glm::dvec3>& Vertices() const { return vertices_; }
  const std::vector<Face>& Faces() const { return faces_; }
  /// The enclosed volume, and through `centroid` its centre of mass when it has volume.
  double Volume(glm::dvec3* centroid = nullptr) const;
  /// The smallest box around the corners.
  void Bounds(glm::dvec3& min, glm::dvec3& max) const;

private:
  // A face's plane from its corners (Newell's normal), turned to face away from `inside`.
  void FitPlane(Face& face, const glm::dvec3& inside) const;

  std::vector<glm::dvec3> vertices_;
  std::vector<Face> faces_;
};

}  // namespace rubble::fracture
