#pragma once

#include <LinearMath/btMotionState.h>

namespace rubble {

class PhysicsWorld;
class RigidBody;

/// Carries a body's pose between Bullet and the transform: Bullet reads the pose of a
/// kinematic body from it each step, and hands over the pose of a moving one after each step,
/// which goes to the transform without counting as a write.
class BodyMotionState final : public btMotionState {
public:
  BodyMotionState(PhysicsWorld& physics, RigidBody& body) : physics_(physics), body_(body) {}

  /// Hands Bullet the body's pose (each step for a kinematic body).
  void getWorldTransform(btTransform& pose) const override { pose = pose_; }
  /// Takes the pose of a moving body after a step, for its transform.
  void setWorldTransform(const btTransform& pose) override;

  /// The body's pose in the world: its centre of mass and principal axes.
  btTransform pose_ = btTransform::getIdentity();

private:
  PhysicsWorld& physics_;
  RigidBody& body_;
};

}  // namespace rubble
