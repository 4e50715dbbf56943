#pragma once

namespace rubble::game {

/// A one-shot guard: true the first time it is asked, after which `spent` stays set and it
/// answers false for good. For behaviours that act on their first qualifying contact or
/// activation and ignore the later ones; a guard that must stay open when the action fails
/// midway is set at the action's end instead.
inline bool FirstTime(bool& spent) {
  if (spent) return false;
  spent = true;
  return true;
}

}  // namespace rubble::game
