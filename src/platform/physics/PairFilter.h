#pragma once

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace rubble {

/// What a Bullet object of the physics stands for, kept in its user index: the bits below.
/// Its second user index is its rigid body's number (0 for a static collider).
enum PhysicsObjectFlag : int {
  /// A trigger collider's own object.
  kTriggerObject = 1,
  /// Moves with a rigid body (the body itself or one of its triggers).
  kBodyObject = 2,
  /// Moves with a rigid body that is not kinematic.
  kDynamicObject = 4,
  /// The body itself (its user pointer is the RigidBody, not a Collider).
  kRigidBodyObject = 8,
  /// The body's shape is a compound whose children are its solid colliders, in order.
  kCompoundObject = 16,
};

/// Whether two objects of the physics may touch at all: never two parts of one body; a
/// trigger with anything when either side moves with a body; two solids when either side is
/// a body that is not kinematic.
inline bool CanPair(const btCollisionObject& a, const btCollisionObject& b) {
  const int bodyA = a.getUserIndex2();
  if (bodyA != 0 && bodyA == b.getUserIndex2()) return false;
  const int either = a.getUserIndex() | b.getUserIndex();
  if (either & kTriggerObject) return (either & kBodyObject) != 0;
  return (either & kDynamicObject) != 0;
}

/// Keeps the broadphase from pairing objects that CanPair keeps apart or whose layers ignore
/// each other (Collider::IgnoredLayers), so Bullet never builds their contacts (and pairs
/// kinematic bodies with static triggers, which it would skip).
class PairFilter final : public btOverlapFilterCallback {
public:
  /// Whether the broadphase may pair the objects behind two proxies.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    // Neither may ignore the other's layer.
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
        !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
      return false;
    return CanPair(*static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                   *static_cast<const btCollisionObject*>(proxy1->m_clientObject));
  }
};

}  // namespace rubble
