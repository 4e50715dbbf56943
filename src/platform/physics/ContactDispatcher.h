#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

namespace rubble {

/// Bullet's dispatcher under the physics' pair rules (CanPair), also for pairs made before a
/// body changed kind.
class ContactDispatcher final : public btCollisionDispatcher {
public:
  /// Dispatches with the algorithms of `configuration`.
  explicit ContactDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {}

  /// Whether Bullet is to work out the pair's contacts this step.
  bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
};

}  // namespace rubble
