#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// After each activation: at half of `timer` seconds its object is freed from its parent where
/// it stands; at `timer` seconds it starts rising fast, straight up, and 2.5 seconds later it is
/// destroyed.
class OnEnableMoveColliderAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableMoveColliderAfterTime)
public:
  /// Seconds of game time from activation to the rise.
  float timer = 0;

  void OnEnable() override;
  void Update() override;

  /// Destroys its own object; scheduled by name 2.5 seconds into the rise.
  void CallInvokeFunction2();

private:
  // The rise has begun; never cleared.
  bool enableLerp = false;
};

}  // namespace rubble::game
