/*
 * Puts the UFO back over the map when it enters a boundary volume. OnTriggerEnter picks a single
 * move from the volume's edge flags. The entering collider only sets the move off; the object
 * moved is the one held in `ufo`, so that reference has to be set by the time an entry is handled.
 */
#include "weapons/OnTriggerChangeUFOPosition.h"

#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerChangeUFOPosition, type) {
  type.Field("isRight", &OnTriggerChangeUFOPosition::isRight)
      .Field("isLeft", &OnTriggerChangeUFOPosition::isLeft)
      .Field("isUp", &OnTriggerChangeUFOPosition::isUp)
      .Field("isDown", &OnTriggerChangeUFOPosition::isDown)
      .Field("ufo", &OnTriggerChangeUFOPosition::ufo)
      .Field("cruiseHeight", &OnTriggerChangeUFOPosition::cruiseHeight);
}

void OnTriggerChangeUFOPosition::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("UFO")) return;
  if (isRight) {
    Shift({0, 0, -130});
  } else if (isLeft) {
    Shift({0, 0, 130});
  } else if (isUp) {
    Log().Info("UP CALLED");
    // Flying out of the sky would lose it for good: back to the height it arrived at.
    Transform& moved = ufo->transform;
    // x and z are kept: a UFO at (10, 90, -20) with cruiseHeight 36 ends at (10, 36, -20).
    const glm::vec3 at = moved.Position();
    moved.SetPosition({at.x, cruiseHeight, at.z});
  } else if (isDown) {
    Log().Info("DOWN CALLED");
    Shift({0, 70, 0});
  }
}

void OnTriggerChangeUFOPosition::Shift(glm::vec3 offset) {
  Transform& moved = ufo->transform;
  moved.SetPosition(moved.Position() + offset);
}

}  // namespace rubble::game
