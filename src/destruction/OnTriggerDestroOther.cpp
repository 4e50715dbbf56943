/*
 * Removes anything that enters the trigger, whatever its tag. The owner is fetched first because
 * it is reached through the collider being destroyed.
 */
#include "destruction/OnTriggerDestroOther.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerDestroOther, type) {}

void OnTriggerDestroOther::OnTriggerEnter(Collider& other) {
  SceneObject& object = other.Owner();
  Destroy(other);
  Destroy(object);
}

}  // namespace rubble::game
