#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Flies its object straight through the scene toward world -z at 45 units a second of game
/// time, whatever way the object faces, for as long as it is active.
class PlaneTravel final : public Behaviour {
  RUBBLE_COMPONENT(PlaneTravel)
public:
  void Update() override;
};

}  // namespace rubble::game
