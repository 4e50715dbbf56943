#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace rubble {

/// Bullet's closest-hit ray query over every object, triggers included, that also keeps which
/// child of a compound shape was hit.
class RayHitCollector final : public btCollisionWorld::ClosestRayResultCallback {
public:
  /// A query along the segment from `from` to `to`.
  RayHitCollector(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}

  /// Every object counts, triggers included.
  bool needsCollision(btBroadphaseProxy* /*proxy*/) const override { return true; }
  /// Keeps a hit closer than any before, with the child of a compound it is on.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  /// The child of a compound shape (or the triangle of a mesh) the closest hit is on; -1 if none.
  int childIndex = -1;
};

}  // namespace rubble
