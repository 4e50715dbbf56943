#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

/// `timer` seconds after each activation, frees its object from its parent where it stands and
/// shows the effect inside it; with hasOtherFunction it then bursts: an explosion is cloned in
/// its place, the effect is let go so that it plays on, and the object is destroyed.
class OnEnableChangeParentAfterTime final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableChangeParentAfterTime)
public:
  /// Seconds of game time from activation to the release.
  float timer = 0;
  /// Burst after the release.
  bool hasOtherFunction = false;
  /// The body CallInvokeFunction2 freezes.
  Ref<RigidBody> rb;
  /// The effect inside the object, activated at the release.
  Ref<SceneObject> particle;
  /// Template of the burst's explosion.
  Ref<SceneObject> explosion;

  void OnEnable() override;

  /// Turns gravity off for rb and makes it kinematic. Only content calls it, by name.
  void CallInvokeFunction2();

private:
  void LetGo();
};

}  // namespace rubble::game
