#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// Sets off a nuke where it stands: each press of "Fire1" clones the nuke template at this
/// object's position and rotation, once per press however long it is held.
class NukeBomb final : public Behaviour {
  RUBBLE_COMPONENT(NukeBomb)
public:
  /// Template of the nuke.
  Ref<SceneObject> Prefab;

  void Update() override;
};

}  // namespace rubble::game
