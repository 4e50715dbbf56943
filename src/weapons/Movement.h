#pragma once

#include "platform/controls/Joystick.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

/// Drives the twin-stick turret every physics step: the driving stick sets the vehicle's ground
/// velocity (its vertical velocity held at 0) and turns it toward the stick, the aiming stick
/// turns the gun, and holding the aiming stick fires a bullet from the muzzle every attck_rate
/// seconds of game time, the first one at once.
class Movement final : public Behaviour {
  RUBBLE_COMPONENT(Movement)
public:
  /// Ground speed at full deflection of the driving stick, world units per second.
  float speed = 5;
  /// The driving stick.
  Ref<Joystick> moveJoy;
  /// The aiming and firing stick.
  Ref<Joystick> rotateJoy;
  /// The gun the aiming stick turns.
  Ref<Transform> Gun;
  /// The muzzle: where bullets appear and which way they are pushed.
  Ref<Transform> bulletSpawn;
  /// The bullet template.
  Ref<RigidBody> bulletPrefab;
  /// Seconds of game time between shots.
  float attck_rate = 0;

private:
  // Game time before which no shot leaves.
  float delay = 0;

public:
  void FixedUpdate() override;

private:
  void Shoot();
};

}  // namespace rubble::game
