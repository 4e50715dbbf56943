#pragma once

#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace rubble {

/// Bullet's closest-hit ray query over the objects on some layers, triggers included, that also
/// keeps which child of a compound shape was hit.
class RayHitCollector final : public btCollisionWorld::ClosestRayResultCallback {
public:
  /// A query along the segment from `from` to `to` that sees the objects on one of `layers`
  /// (an object's filter group holds its layer bits).
  RayHitCollector(const btVector3& from, const btVector3& to, uint32_t layers)
      : ClosestRayResultCallback(from, to), layers_(layers) {}

  /// Every object on the layers counts, triggers included.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layers_) != 0;
  }
  /// Keeps a hit closer than any before, with the child of a compound it is on.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  /// The child of a compound shape (or the triangle of a mesh) the closest hit is on; -1 if none.
  int childIndex = -1;

private:
  uint32_t layers_;
};

}  // namespace rubble
