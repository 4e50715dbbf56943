#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// A switch volume: when something tagged "Player" enters, it may activate `obj`, and it
/// deactivates its own parent object, itself with it. It acts once unless hasMutipleTime.
class OnTriggerDisableObjectThis final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerDisableObjectThis)
private:
  // Set after the first switch unless hasMutipleTime.
  bool oneTimeUsage = false;

public:
  /// Whether `obj` is activated on the switch.
  bool hasObjToEnable = false;
  /// The object activated on the switch when hasObjToEnable is set.
  Ref<SceneObject> obj;
  /// The volume acts on every "Player" contact instead of only the first.
  bool hasMutipleTime = false;

  /// The switch, on a "Player" contact.
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace rubble::game
