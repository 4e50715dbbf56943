#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// The behaviour of the quit scene: closes the app 2.5 seconds after its object becomes active.
class QuitManager final : public Behaviour {
  RUBBLE_COMPONENT(QuitManager)
public:
  /// Starts a fresh wait; every activation starts its own.
  void OnEnable() override;

private:
  Routine C1();
};

}  // namespace rubble::game
