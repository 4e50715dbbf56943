#pragma once

#include <vector>

#include "platform/core/OperationBinding.h"
#include "platform/ui/Selectable.h"

namespace rubble {

/// A button: clicked when the pointer goes down and comes up over it (over a graphic of its
/// object or below it) while it is active, enabled and interactable. A click runs the bindings
/// of onClick in order, each with its bound argument.
class Button final : public Selectable {
  RUBBLE_COMPONENT(Button)
public:
  /// Runs onClick when the button is active, enabled and interactable; false otherwise.
  bool Click();

  /// What a click runs, in order.
  std::vector<OperationBinding> onClick;
};

}  // namespace rubble
