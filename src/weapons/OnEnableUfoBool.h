#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

class GameManager;

/// Keeps the game's isUfoEnabled set while the UFO's object is active, so that what the UFO
/// strikes survives and explodes instead of being destroyed.
class OnEnableUfoBool final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableUfoBool)
public:
  /// The game controller whose isUfoEnabled follows this object.
  Ref<GameManager> gameManager;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rubble::game
