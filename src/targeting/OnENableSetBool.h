#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

class MousePosition;

/// Ends attack 7's bomb drops when its object becomes active.
class OnENableSetBool final : public Behaviour {
  RUBBLE_COMPONENT(OnENableSetBool)
public:
  /// The targeting behaviour whose canThrowBombs this clears.
  Ref<MousePosition> mousePosition;

  void OnEnable() override;
};

}  // namespace rubble::game
