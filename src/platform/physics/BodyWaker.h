#pragma once

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/PairFilter.h"

namespace rubble {

/// Wakes the resting dynamic bodies whose boxes a broadphase query meets: those that may have
/// leant on something that moved or left, which Bullet would leave hanging in the air.
class BodyWaker final : public btBroadphaseAabbCallback {
public:
  /// Wakes the body behind `proxy` if it is a dynamic one; goes on with the query.
  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const int flags = object->getUserIndex();
    if ((flags & kRigidBodyObject) && (flags & kDynamicObject)) object->activate();
    return true;
  }
};

}  // namespace rubble
