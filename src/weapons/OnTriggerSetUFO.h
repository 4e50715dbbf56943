#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

class OnTriggerChangeUFOPosition;

/// Goes on a boundary volume of the town, before its OnTriggerChangeUFOPosition: every UFO
/// (tagged "UFO") that enters the volume becomes the one the boundary moves. The saucers are
/// clones made at each launch, so the volumes standing in the scene cannot be pointed at one
/// in advance; this way each shifts whichever saucer reaches it, however many fly.
class OnTriggerSetUFO final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerSetUFO)
public:
  /// The boundary whose `ufo` is set to the saucer that enters.
  Ref<OnTriggerChangeUFOPosition> boundary;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace rubble::game
