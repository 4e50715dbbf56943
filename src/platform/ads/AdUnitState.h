#pragma once

namespace rubble::ads {

/// Where an ad object is in its life, as the ad inspector lists it.
enum class AdUnitState {
  New,           ///< created, never loaded
  Loading,       ///< a load is on its way
  Loaded,        ///< loaded, not yet handed to Show
  FailedToLoad,  ///< the last load failed
  Showing,       ///< on screen
  Used,          ///< shown (or failed to show); needs a new load
  Hidden,        ///< a loaded banner that is hidden
  Destroyed,     ///< destroyed; it does nothing more
};

/// "new", "loading", "loaded", "failed to load", "showing", "used", "hidden", "destroyed".
const char* AdUnitStateName(AdUnitState state);

}  // namespace rubble::ads
