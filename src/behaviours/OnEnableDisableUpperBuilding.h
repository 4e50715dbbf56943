#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Swaps a building's two intact parts for their shattered versions whenever its own object
/// becomes active.
class OnEnableDisableUpperBuilding final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableDisableUpperBuilding)
public:
  /// The shattered versions, shown.
  Ref<SceneObject> shattered1;
  Ref<SceneObject> shattered2;
  /// The intact versions, hidden.
  Ref<SceneObject> buildings;
  Ref<SceneObject> buildings2;

  void OnEnable() override;
};

}  // namespace rubble::game
