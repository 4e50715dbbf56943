/*
 * Turns a shot's first touch of the ground into a blast. Collisions and trigger entries both end
 * in Touched, which checks the tag and the shared oneTimeUsage flag, so a shot that reports both
 * kinds of contact still blasts once.
 */
#include "weapons/OnTriggerUFOFire.h"

#include "audio/SoundManager.h"
#include "platform/core/FieldTypes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerUFOFire, type) {
  type.Field("oneTimeUsage", &OnTriggerUFOFire::oneTimeUsage, FieldUse::Runtime)
      .Field("ufoBlast", &OnTriggerUFOFire::ufoBlast);
}

void OnTriggerUFOFire::OnCollisionEnter(const Collision& collision) {
  // A collision may carry no object; it is then ignored and the shot stays armed.
  if (collision.object) Touched(*collision.object);
}

void OnTriggerUFOFire::OnTriggerEnter(Collider& other) { Touched(other.Owner()); }

void OnTriggerUFOFire::Touched(const SceneObject& other) {
  if (!(other.CompareTag("ground") || other.CompareTag("blank")) || oneTimeUsage) return;
  SoundManager::instance->UFOWarp();
  const SceneObject& blast = *ufoBlast;
  Clone(blast, OwnerTransform().Position(), blast.transform.Rotation());
  // Spent only once the blast is there: a shot whose blast failed stays armed.
  oneTimeUsage = true;
}

}  // namespace rubble::game
