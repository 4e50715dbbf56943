#pragma once

#include <utility>

#include "platform/core/Routine.h"

namespace rubble::game {

/// A timed routine that waits `seconds` of game time, then runs `action` once: what every
/// "some time after the object becomes active" behaviour is made of. Started from OnEnable it
/// needs nothing more, because the engine drops the routine when the object is deactivated or
/// destroyed before the wait ends (the next activation starts a new, full wait) and holds the
/// wait still while the game time scale is 0. Whatever `action` throws (a missing reference)
/// is logged at the routine's boundary and ends it.
template <class Action>
Routine AfterSeconds(float seconds, Action action) {
  co_await WaitForSeconds{seconds};
  std::move(action)();
}

}  // namespace rubble::game
