#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// A volume that destroys whatever enters it, collider and object.
class OnTriggerDestroOther final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerDestroOther)
public:
  /// Destroys the entering collider, then its object.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace rubble::game
