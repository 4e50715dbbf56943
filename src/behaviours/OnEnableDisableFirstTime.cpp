/*
 * Waits one second after each activation, then asks a one-shot guard, which lets only the first
 * completed wait switch the object off.
 */
#include "behaviours/OnEnableDisableFirstTime.h"

#include "behaviours/AfterSeconds.h"
#include "behaviours/OneShot.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableFirstTime, type) {
  type.Field("oneTime", &OnEnableDisableFirstTime::oneTime, FieldUse::Runtime);
}

void OnEnableDisableFirstTime::OnEnable() {
  StartRoutine(AfterSeconds(1.0f, [this] {
    if (FirstTime(oneTime)) Owner().SetActive(false);
  }));
}

}  // namespace rubble::game
