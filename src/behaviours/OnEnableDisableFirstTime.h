#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Deactivates its own object one second after it becomes active, once in the object's life:
/// later activations leave it on.
class OnEnableDisableFirstTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableFirstTime)
public:
  void OnEnable() override;

private:
  // Set when the object has deactivated itself; never cleared. A wait cut short by a
  // deactivation does not count.
  bool oneTime = false;
};

}  // namespace rubble::game
