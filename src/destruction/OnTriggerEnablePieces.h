#pragma once

#include "destruction/BreakableStructure.h"

namespace rubble::game {

/// A building that breaks the first time something tagged "break" enters its trigger: smash
/// sound, camera shake, its building explosion, intact model hidden and its pieces thrown out.
class OnTriggerEnablePieces final : public BreakableStructure<OnTriggerEnablePieces> {
  RUBBLE_COMPONENT(OnTriggerEnablePieces)
public:
  /// The fourth smash sound, which only buildings have.
  bool building4 = false;
};

extern template class BreakableStructure<OnTriggerEnablePieces>;

}  // namespace rubble::game
