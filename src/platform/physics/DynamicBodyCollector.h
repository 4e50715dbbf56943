#pragma once

#include <vector>

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "platform/physics/PairFilter.h"

namespace rubble {

class RigidBody;

/// Gathers the rigid bodies that are not kinematic among the objects a broadphase query meets,
/// each once: a body is a single object however many colliders make its shape.
class DynamicBodyCollector final : public btBroadphaseAabbCallback {
public:
  /// Appends what it finds to `found`, whose memory the caller keeps between queries.
  explicit DynamicBodyCollector(std::vector<RigidBody*>& found) : found_(found) {}

  /// Keeps the body behind `proxy` if it is a dynamic one; goes on with the query.
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const int flags = object->getUserIndex();
    if ((flags & kRigidBodyObject) && (flags & kDynamicObject))
      found_.push_back(static_cast<RigidBody*>(object->getUserPointer()));
    return true;
  }

private:
  std::vector<RigidBody*>& found_;
};

}  // namespace rubble
