#include "behaviours/OnEnableDisableFirstTime.h"

#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableFirstTime, type) {
  type.Field("oneTime", &OnEnableDisableFirstTime::oneTime, FieldUse::Runtime);
}

void OnEnableDisableFirstTime::OnEnable() {
  StartRoutine(AfterSeconds(1.0f, [this] {
    if (oneTime) return;
    oneTime = true;
    Owner().SetActive(false);
  }));
}

}  // namespace rubble::game
