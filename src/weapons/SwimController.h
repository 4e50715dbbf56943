#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// A marker the turret's content may carry; it does nothing.
class SwimController final : public Behaviour {
  RUBBLE_COMPONENT(SwimController)
};

}  // namespace rubble::game
