/*
 * Turns an ad unit's state into fixed text; the strings are literals, so callers never free them.
 */
#include "platform/ads/AdUnitState.h"

namespace rubble::ads {

const char* AdUnitStateName(AdUnitState state) {
  switch (state) {
    case AdUnitState::New: return "new";
    case AdUnitState::Loading: return "loading";
    case AdUnitState::Loaded: return "loaded";
    case AdUnitState::FailedToLoad: return "failed to load";
    case AdUnitState::Showing: return "showing";
    case AdUnitState::Used: return "used";
    case AdUnitState::Hidden: return "hidden";
    case AdUnitState::Destroyed: return "destroyed";
  }
  // Reached only by a value outside the enumerators, since each of those returns above.
  return "new";
}

}  // namespace rubble::ads
