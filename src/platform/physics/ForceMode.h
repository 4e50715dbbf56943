#pragma once

namespace rubble {

/// How a push (RigidBody::AddForce, an explosion) applies its vector.
enum class ForceMode {
  /// A force in newtons, acting over the next physics step (an impulse of force x step).
  Force,
  /// An impulse in newton-seconds, at once.
  Impulse,
  /// A change of velocity at once, whatever the mass.
  VelocityChange,
  /// An acceleration acting over the next physics step, whatever the mass.
  Acceleration,
};

}  // namespace rubble
