/*
 * Strips the entering collider from objects tagged "break" and ignores other tags; the object
 * itself is not destroyed.
 */
#include "destruction/OnTriggerDestroyBreakables.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerDestroyBreakables, type) {}

void OnTriggerDestroyBreakables::OnTriggerEnter(Collider& other) {
  if (other.Owner().CompareTag("break")) Destroy(other);
}

}  // namespace rubble::game
