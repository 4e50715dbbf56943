/*
 * Drops a stick of bombs as a chain of short routines. OnTriggerEnter starts the first DropBombs,
 * and each run waits, drops a bomb and starts the next, until the count in i or a withdrawn
 * canThrowBombs ends the chain.
 */
#include "weapons/OnTriggerInstantiateBombs.h"

#include "platform/core/DebugLog.h"
#include "platform/physics/Collider.h"
#include "targeting/MousePosition.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerInstantiateBombs, type) {
  type.Field("oneTimeUsage", &OnTriggerInstantiateBombs::oneTimeUsage, FieldUse::Runtime)
      .Field("bomb", &OnTriggerInstantiateBombs::bomb)
      .Field("i", &OnTriggerInstantiateBombs::i, FieldUse::Runtime)
      .Field("mousePosition", &OnTriggerInstantiateBombs::mousePosition);
}

void OnTriggerInstantiateBombs::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("planeDetector") || oneTimeUsage || !mousePosition->canThrowBombs) return;
  Log().Info("Yeah");
  StartRoutine(DropBombs());
  oneTimeUsage = true;
}

Routine OnTriggerInstantiateBombs::DropBombs() {
  co_await WaitForSeconds{0.5f};
  if (!mousePosition->canThrowBombs) {
    DropBomb();
    co_return;
  }
  // The run started here reads i only after its own wait, so it sees the increment below. Runs
  // that find i at 0, 1, 2 and 3 go on; one that finds 4 ends the chain.
  if (i <= 3) {
    DropBomb();
    StartRoutine(DropBombs());
    ++i;
  }
}

void OnTriggerInstantiateBombs::DropBomb() { Clone(*bomb, OwnerTransform().Position(), bomb->transform.Rotation()); }

}  // namespace rubble::game
