/*
 * Hands the owner of an entering collider tagged "UFO" to the boundary, in place of the one it
 * held before.
 */
#include "weapons/OnTriggerSetUFO.h"

#include "platform/core/FieldTypes.h"
#include "platform/physics/Collider.h"
#include "weapons/OnTriggerChangeUFOPosition.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerSetUFO, type) { type.Field("boundary", &OnTriggerSetUFO::boundary); }

void OnTriggerSetUFO::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("UFO")) return;
  boundary->ufo = other.Owner();
}

}  // namespace rubble::game
