#pragma once

#include <string>

#include "platform/physics/Collider.h"

namespace rubble {

struct MeshData;

/// A mesh of the MeshLibrary by name, in the object's frame (scaled with it). It is the mesh's
/// convex hull when it belongs to a moving body, is a trigger or has `convex` set, and the
/// mesh's triangles otherwise. A mesh of points without triangles (a piece's hull,
/// `"<pack>#<i>/hull"`) is always their convex hull.
/// An unknown mesh is logged, once each time the collider is enabled, and collides with nothing.
class MeshCollider final : public Collider {
  RUBBLE_COMPONENT(MeshCollider)
public:
  /// The mesh's name in the MeshLibrary.
  const std::string& Mesh() const { return mesh_; }
  void SetMesh(const std::string& mesh);
  /// Whether a static collider is the mesh's convex hull rather than its triangles.
  bool IsConvex() const { return convex_; }
  void SetConvex(bool convex);

protected:
  ColliderShape MakeShape(const glm::vec3& scale, bool convex) const override;
  void OnColliderEnable() override;

private:
  void Resolve();

  std::string mesh_ = "box";
  bool convex_ = false;
  const MeshData* data_ = nullptr;
};

}  // namespace rubble
