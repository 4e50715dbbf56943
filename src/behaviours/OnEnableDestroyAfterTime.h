#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Destroys its own object `timer` seconds after each activation: how effects and debris
/// remove themselves.
class OnEnableDestroyAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDestroyAfterTime)
public:
  /// Seconds of game time from activation to destruction.
  float timer = 0;

  void OnEnable() override;
};

}  // namespace rubble::game
