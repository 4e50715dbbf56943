#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Deactivates another object whenever its own object becomes active.
class OnEnableDisableObject final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableObject)
public:
  /// The object switched off.
  Ref<SceneObject> obj;

  void OnEnable() override;
};

}  // namespace rubble::game
