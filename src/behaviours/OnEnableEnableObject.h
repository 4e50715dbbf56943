#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Activates another object whenever its own object becomes active.
class OnEnableEnableObject final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableEnableObject)
public:
  /// The object switched on.
  Ref<SceneObject> obj;

  void OnEnable() override;
};

}  // namespace rubble::game
