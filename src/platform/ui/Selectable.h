#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// A widget the player works (a button, a slider). One that is not interactable still takes
/// the pointer, so nothing below it does, but does nothing.
class Selectable : public Component {
  RUBBLE_COMPONENT(Selectable)
public:
  /// Only buttons and sliders are made.
  ~Selectable() override = 0;

  /// Whether it is active and enabled, and interactable.
  bool IsWorkable() const { return IsActiveAndEnabled() && interactable; }

  /// Whether it responds to the player.
  bool interactable = true;
};

}  // namespace rubble
