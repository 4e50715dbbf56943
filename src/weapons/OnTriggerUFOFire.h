#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// A UFO shot: where it first touches the ground (tagged "ground" or "blank"), by a collision
/// or by entering its trigger, it plays the UFO's warp and leaves a blast, once.
class OnTriggerUFOFire final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerUFOFire)
private:
  // Spent by the first blast, whichever contact made it.
  bool oneTimeUsage = false;

public:
  /// Template of the blast, cloned at the shot with the template's own rotation.
  Ref<SceneObject> ufoBlast;

  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

private:
  void Touched(const SceneObject& other);
};

}  // namespace rubble::game
