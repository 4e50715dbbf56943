/*
 * Moves the UFO by direction flags. Right, Left, Up and Down go through Head, which sets one flag,
 * clears the other three and switches movement on; Update turns the flag into a step each frame.
 */
#include "weapons/UFOController.h"

#include <glm/glm.hpp>

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/Transform.h"

namespace rubble::game {

RUBBLE_REGISTER(UFOController, type) {
  type.Field("speed", &UFOController::speed)
      .Field("isRight", &UFOController::isRight)
      .Field("isLeft", &UFOController::isLeft)
      .Field("isUp", &UFOController::isUp)
      .Field("isDown", &UFOController::isDown)
      .Field("CanLerp", &UFOController::CanLerp)
      .Op("Right", &UFOController::Right)
      .Op("Left", &UFOController::Left)
      .Op("Up", &UFOController::Up)
      .Op("Down", &UFOController::Down)
      .Op("DisableAllMovements", &UFOController::DisableAllMovements);
}

void UFOController::Right() { Head(true, false, false, false); }
void UFOController::Left() { Head(false, true, false, false); }
void UFOController::Up() { Head(false, false, true, false); }
void UFOController::Down() { Head(false, false, false, true); }

void UFOController::DisableAllMovements() {
  // Head switches CanLerp on, so it has to be cleared afterwards; the other way round, movement
  // would stay on.
  Head(false, false, false, false);
  CanLerp = false;
}

void UFOController::Head(bool right, bool left, bool up, bool down) {
  isRight = right;
  isLeft = left;
  isUp = up;
  isDown = down;
  CanLerp = true;
}

void UFOController::Update() {
  if (!CanLerp) return;
  // The flags are registered fields and may be set without Head. If several are set, the first in
  // the order right, left, up, down wins; with none set the UFO stays put even while CanLerp is
  // on.
  glm::vec3 direction;
  if (isRight) direction = {1, 0, 0};
  else if (isLeft) direction = {-1, 0, 0};
  else if (isUp) direction = {0, 1, 0};
  else if (isDown) direction = {0, -1, 0};
  else return;
  OwnerTransform().Translate(direction * Clock().FrameTime() * speed, Space::Self);
}

}  // namespace rubble::game
