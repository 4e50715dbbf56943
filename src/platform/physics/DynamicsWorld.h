#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace rubble {

/// Bullet's discrete dynamics world, in which each rigid body goes to sleep after its own time
/// at rest (RigidBody::SleepDelay) instead of the one time Bullet gives every body. Bodies that
/// are not the engine's keep Bullet's time.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
  /// Bullet's own pass over the bodies after a step, with each body's time at rest.
  void updateActivationState(btScalar timeStep) override;
};

}  // namespace rubble
