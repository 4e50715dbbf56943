#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// A removal volume: whatever tagged "break" enters it loses the collider that entered; the
/// object itself stays and moves on without it.
class OnTriggerDestroyBreakables final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerDestroyBreakables)
public:
  /// Destroys the entering collider when its object is tagged "break".
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace rubble::game
