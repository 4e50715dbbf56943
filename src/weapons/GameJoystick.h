#pragma once

#include "platform/controls/Joystick.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

class UFOController;

/// The game's on-screen joystick. When it is the UFO's stick (`isWater`), pushing it past the
/// dead zone steers the UFO: right or left past 0.3 sideways, then up or down past 0.3
/// vertically, the vertical one winning when both are past. Inside the dead zone the UFO keeps
/// its direction; letting go stops it.
class GameJoystick final : public Joystick {
  RUBBLE_COMPONENT(GameJoystick)
public:
  /// The UFO this stick steers.
  Ref<UFOController> _ufoController;
  /// This stick steers the UFO; otherwise it leaves it alone.
  bool isWater = false;

protected:
  void OnStickDragged() override;
  void OnStickReleased() override;
};

}  // namespace rubble::game
