#pragma once

#include "platform/input/PointerInput.h"

namespace rubble {

/// Implemented by widget components that follow the pointer while it is pressed on them (a
/// slider, a joystick). The UI tells the nearest one at or above the pressed object, inside
/// the engine's callback boundary, while it is active and enabled.
class DragTarget {
public:
  virtual ~DragTarget() = default;
  /// The pointer went down on the widget.
  virtual void OnDragStart(const PointerEvent& /*event*/) {}
  /// The pointer moved while held, wherever it is now.
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  /// The pointer went up, wherever it is now.
  virtual void OnDragEnd(const PointerEvent& /*event*/) {}
};

}  // namespace rubble
