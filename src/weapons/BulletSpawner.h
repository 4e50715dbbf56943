#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

/// Holds a fired bullet in its launcher for 0.9 s of game time after each activation, then
/// lets it go on by its own physics, keeping where it is in the world. A deactivation before
/// then keeps it in the launcher, and the next activation starts the wait again.
class BulletSpawner final : public Behaviour {
  RUBBLE_COMPONENT(BulletSpawner)
public:
  /// The bullet's rigid body, pushed along world +z while canMove is on.
  Ref<RigidBody> rb;

private:
  // No code switches the push on; only content can.
  bool canMove = false;

public:
  void OnEnable() override;
  void Update() override;

private:
  Routine LeaveLauncher();
};

}  // namespace rubble::game
