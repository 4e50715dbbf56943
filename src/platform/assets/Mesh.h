#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rubble {

/// Triangles with their vertices: what the renderer draws and what a MeshCollider collides
/// with. Vertices carry a position, and optionally a normal, a texture coordinate and a colour
/// (then as many as positions). Each triangle is three indices into the vertices, ordered so that
/// cross(b - a, c - a) points out of the surface.
struct MeshData {
  /// Where each vertex is, its unit normal, and its texture coordinate.
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  /// Per-vertex colours: rgb multiplies the material's colour; a is how much the vertex lights
  /// itself (0: not at all, 1: its own colour at full), for lit windows on broken walls.
  std::vector<glm::vec4> colours;
  /// Three vertex indices a triangle.
  std::vector<uint32_t> indices;

  /// How many triangles the mesh has.
  std::size_t TriangleCount() const { return indices.size() / 3; }
  /// What is wrong with the mesh ("" when nothing): counts that do not match, indices out of
  /// range, positions that are not finite, colours outside 0 to 1.
  std::string Problem() const;
  /// The smallest box around the positions, as its two corners (zero for an empty mesh).
  void Bounds(glm::vec3& min, glm::vec3& max) const;
  /// The enclosed volume, and through `centroid` its centre of mass, when the mesh is closed;
  /// for an open mesh the result is meaningless but finite.
  float Volume(glm::vec3* centroid = nullptr) const;
};

/// A 1 m cube centred on the origin, with flat faces.
MeshData MakeBoxMesh();
/// A sphere 1 m across, centred on the origin.
MeshData MakeSphereMesh(int segments = 24, int rings = 12);
/// A cylinder 1 m across and 1 m tall along y, centred on the origin, with flat caps.
MeshData MakeCylinderMesh(int segments = 24);
/// A cone with its base 1 m across at y = -0.5 and its tip at y = +0.5.
MeshData MakeConeMesh(int segments = 24);
/// A 1 m square in the xz plane facing +y, centred on the origin.
MeshData MakePlaneMesh();
/// A capsule 1 m across and 2 m tall along y (half-spheres of radius 0.5), centred on the origin.
MeshData MakeCapsuleMesh(int segments = 24, int rings = 6);

}  // namespace rubble
