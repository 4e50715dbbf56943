#pragma once

#include <memory>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

namespace rubble {

/// A static triangle mesh shape that owns its triangles.
class TriangleMeshShape final : public btBvhTriangleMeshShape {
public:
  /// Takes over `triangles`, which must hold at least one.
  explicit TriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles);

private:
  std::unique_ptr<btTriangleMesh> triangles_;
};

}  // namespace rubble
