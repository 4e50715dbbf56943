#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "fracture/Fragment.h"
#include "platform/assets/Mesh.h"

namespace rubble::fracture {

/// One pre-broken piece of a structure: what one Voronoi cell holds of its parts.
struct Piece {
  /// Where the piece sits in the structure's frame: the centroid of its solid volume. The mesh
  /// and the hull are relative to it, so a body placed here starts where the piece was.
  glm::vec3 centre{0.0f};
  /// Cubic metres of solid (decorations do not count); times a density, the piece's mass.
  float volume = 0;
  /// What is drawn, flat-shaded, with a colour a vertex: outer faces take their part's look,
  /// faces made by the cuts the inner look. Texture coordinates are the structure-frame
  /// position projected along the face's main axis, in metres, so a texture runs on across
  /// the cuts as it did over the intact model.
  MeshData mesh;
  /// The bits of the parts in the mesh, in the order of the parts.
  std::vector<Fragment> fragments;
  /// The collider: the convex hull of these points (at most maxHullPoints, all of them
  /// vertices of the solid fragments), relative to `centre`.
  std::vector<glm::vec3> hull;
};

}  // namespace rubble::fracture
