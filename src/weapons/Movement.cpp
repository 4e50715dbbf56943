#include "weapons/Movement.h"

#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace rubble::game {

RUBBLE_REGISTER(Movement, type) {
  type.Field("speed", &Movement::speed)
      .Field("moveJoy", &Movement::moveJoy)
      .Field("rotateJoy", &Movement::rotateJoy)
      .Field("Gun", &Movement::Gun)
      .Field("bulletSpawn", &Movement::bulletSpawn)
      .Field("bulletPrefab", &Movement::bulletPrefab)
      .Field("attck_rate", &Movement::attck_rate)
      .Field("delay", &Movement::delay, FieldUse::Runtime);
}

namespace {
// How quickly the vehicle and the gun swing round to their sticks.
constexpr float kTurnRate = 15;
// The push a bullet leaves the muzzle with, as a force over one physics step.
constexpr float kShotForce = 1000;
}  // namespace

void Movement::FixedUpdate() {
  const Ref<RigidBody> body = Owner().GetComponent<RigidBody>();
  // Held on the ground: whatever gravity did last step is taken back.
  body->SetVelocity({moveJoy->X() * speed, 0, moveJoy->Y() * speed});
  moveJoy->TurnToward(OwnerTransform(), kTurnRate);
  rotateJoy->TurnToward(*Gun, kTurnRate);
  if (rotateJoy->IsHeld()) Shoot();
}

void Movement::Shoot() {
  const double now = Clock().ElapsedTime();
  if (!(now > delay)) return;
  // The muzzle's rotation relative to the gun, not its world rotation: the bullet keeps the
  // pose it has on the gun whichever way the gun points, and only its push follows the aim.
  SceneObject& bullet = Clone(bulletPrefab->Owner(), bulletSpawn->Position(), bulletSpawn->LocalRotation());
  bullet.GetComponent<RigidBody>()->AddForce(bulletSpawn->Forward() * kShotForce);
  delay = static_cast<float>(now + attck_rate);
}

}  // namespace rubble::game
