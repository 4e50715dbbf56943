#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// The laser's drag handle: put it on a widget that takes the pointer. Holding the widget
/// switches attack 14's laser and its hum on; letting go switches both off.
class DragHandler final : public Behaviour {
  RUBBLE_COMPONENT(DragHandler)
public:
  /// True while the widget is held.
  bool isDraggingLazer = false;
  /// The laser of attack 14, the same object the targeting behaviour drags along the pointer.
  Ref<SceneObject> lazerAttack14;

  /// The widget was pressed: the laser and its hum come on.
  void OnPointerDown(const PointerEvent& event) override;
  /// The press ended, wherever the pointer is now: the laser and its hum go off.
  void OnPointerUp(const PointerEvent& event) override;
};

}  // namespace rubble::game
