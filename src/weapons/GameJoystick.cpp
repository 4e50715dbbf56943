#include "weapons/GameJoystick.h"

#include "platform/core/FieldTypes.h"
#include "weapons/UFOController.h"

namespace rubble::game {

RUBBLE_REGISTER(GameJoystick, type) {
  type.Inherit<Joystick>()
      .Field("_ufoController", &GameJoystick::_ufoController)
      .Field("isWater", &GameJoystick::isWater);
}

namespace {
// Pushes up to this far, either way, are the dead zone; the edge itself is inside it.
constexpr float kDeadZone = 0.3f;
}  // namespace

void GameJoystick::OnStickDragged() {
  if (!isWater) return;
  // Each call takes over the direction, so the vertical one wins when both axes are past.
  if (X() > kDeadZone) _ufoController->Right();
  if (X() < -kDeadZone) _ufoController->Left();
  if (Y() > kDeadZone) _ufoController->Up();
  else if (Y() < -kDeadZone) _ufoController->Down();
}

void GameJoystick::OnStickReleased() {
  if (isWater) _ufoController->DisableAllMovements();
}

}  // namespace rubble::game
