#pragma once

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>

namespace rubble {

/// Bullet's dynamics world that steps on the physics threads (PhysicsThreads), in which each
/// rigid body goes to sleep after its own time at rest (RigidBody::SleepDelay) instead of the
/// one time Bullet gives every body (bodies that are not the engine's keep Bullet's time), and
/// in which the bodies asleep cost no prediction of their motion: most of a town's rubble lies
/// asleep.
class DynamicsWorld final : public btDiscreteDynamicsWorldMt {
public:
  using btDiscreteDynamicsWorldMt::btDiscreteDynamicsWorldMt;

  /// How many of the bodies that move (dynamic or kinematic) are awake.
  int AwakeBodies() const;

  /// Bullet's collision detection, then the step's manifolds put in a fixed order (by the
  /// numbers of their two objects' broadphase boxes): the threads hand them over in no set
  /// order, and the solver, which goes through them in order, would come to other results from
  /// run to run and from one thread count to another.
  void performDiscreteCollisionDetection() override;

protected:
  /// Bullet's own pass over the bodies after a step, with each body's time at rest.
  void updateActivationState(btScalar timeStep) override;
  /// Bullet's prediction of where each body goes, spread over the threads and skipping the
  /// bodies asleep: they stand still (their speeds are zeroed as they fall asleep), and a body
  /// woken in the step has its pose carried forward by the integration as every awake body has.
  void predictUnconstraintMotion(btScalar timeStep) override;
};

}  // namespace rubble
