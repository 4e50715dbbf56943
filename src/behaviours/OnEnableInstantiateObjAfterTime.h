#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// `timer` seconds after each activation, sounds the UFO's warp, clones a template `y` units
/// below its own object and removes its own object, at once or 3.5 seconds later.
class OnEnableInstantiateObjAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableInstantiateObjAfterTime)
public:
  /// The template cloned, with its own rotation.
  Ref<SceneObject> obj;
  /// Seconds of game time from activation to the clone.
  float timer = 0;
  /// Destroy the own object together with the clone; otherwise 3.5 seconds after it.
  bool destroyItself = true;
  /// How far below the own position the clone is placed, in world units.
  float y = 0;

  void OnEnable() override;

private:
  void Spawn();
};

}  // namespace rubble::game
