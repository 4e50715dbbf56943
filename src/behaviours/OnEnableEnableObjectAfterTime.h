#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// 1.5 seconds after each activation, clones a template where the template itself stands and
/// activates the clone.
class OnEnableEnableObjectAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableEnableObjectAfterTime)
public:
  /// The template cloned, at its own position and rotation.
  Ref<SceneObject> obj;

  void OnEnable() override;
};

}  // namespace rubble::game
