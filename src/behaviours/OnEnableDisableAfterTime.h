#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Deactivates its own object `timer` seconds after each activation.
class OnEnableDisableAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableAfterTime)
public:
  /// Seconds of game time from activation to deactivation.
  float timer = 0;

  void OnEnable() override;
};

}  // namespace rubble::game
