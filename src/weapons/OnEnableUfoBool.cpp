#include "weapons/OnEnableUfoBool.h"

#include "flow/GameManager.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableUfoBool, type) { type.Field("gameManager", &OnEnableUfoBool::gameManager); }

void OnEnableUfoBool::OnEnable() { gameManager->isUfoEnabled = true; }

void OnEnableUfoBool::OnDisable() {
  // When the scene goes, the controller may go first: its flag goes with it, nothing to clear.
  if (gameManager.IsAssigned() && !gameManager) return;
  gameManager->isUfoEnabled = false;
}

}  // namespace rubble::game
