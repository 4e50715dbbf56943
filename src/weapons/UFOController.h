#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Steers the UFO in one of four directions along its own axes: right and left are its +x and
/// -x, up and down its +y and -y. The joystick (or a button) picks the direction; the UFO then
/// moves at `speed` every frame until told to stop.
class UFOController final : public Behaviour {
  RUBBLE_COMPONENT(UFOController)
public:
  /// World units per second of game time.
  float speed = 0;
  /// The current direction is right.
  bool isRight = false;
  /// The current direction is left.
  bool isLeft = false;
  /// The current direction is up.
  bool isUp = false;
  /// The current direction is down.
  bool isDown = false;
  /// Movement is on.
  bool CanLerp = false;

  /// Moves right from now on.
  void Right();
  /// Moves left from now on.
  void Left();
  /// Moves up from now on.
  void Up();
  /// Moves down from now on.
  void Down();
  /// Stops, with no direction.
  void DisableAllMovements();

  void Update() override;

private:
  void Head(bool right, bool left, bool up, bool down);
};

}  // namespace rubble::game
