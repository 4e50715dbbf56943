#pragma once

#include "destruction/BreakableStructure.h"

namespace rubble::game {

/// A tree or other burnable scenery that breaks the first time something tagged "break" enters
/// its trigger: smash sound, its building explosion, intact model hidden and its pieces thrown
/// out. Unlike a building it does not shake the camera, and a separate intact model must be set.
class OnTriggerBurnTrees final : public BreakableStructure<OnTriggerBurnTrees> {
  RUBBLE_COMPONENT(OnTriggerBurnTrees)
};

extern template class BreakableStructure<OnTriggerBurnTrees>;

}  // namespace rubble::game
