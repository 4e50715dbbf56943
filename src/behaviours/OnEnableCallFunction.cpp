/*
 * Passes its own activation on to another component's sprite reset, and on deactivation hands the
 * attack button back to the ad button when asked to.
 */
#include "behaviours/OnEnableCallFunction.h"

#include "behaviours/OnEnableCheckSprites.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableCallFunction, type) {
  type.Field("_OnEnableCheckSprites", &OnEnableCallFunction::_OnEnableCheckSprites)
      .Field("hasDisableFunction", &OnEnableCallFunction::hasDisableFunction)
      .Field("adBtn", &OnEnableCallFunction::adBtn)
      .Field("attackBtn", &OnEnableCallFunction::attackBtn);
}

void OnEnableCallFunction::OnEnable() { _OnEnableCheckSprites->ResetSprites(); }

void OnEnableCallFunction::OnDisable() {
  // Without the flag neither button is touched, so both references may stay empty.
  if (!hasDisableFunction) return;
  attackBtn->interactable = false;
  adBtn->SetActive(true);
}

}  // namespace rubble::game
