/*
 * Plays the shock wave's sound when an object tagged "Player" enters the trigger; other objects
 * set off nothing.
 */
#include "weapons/ShockWave.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(ShockWave, type) { type.Field("shockwaveSound", &ShockWave::shockwaveSound); }

void ShockWave::OnTriggerEnter(Collider& other) {
  if (other.Owner().CompareTag("Player")) shockwaveSound->Play();
}

}  // namespace rubble::game
