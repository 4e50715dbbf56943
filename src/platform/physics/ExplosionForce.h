#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// The push of a blast: each time its object becomes active, every loose rigid body within
/// `radius` of the object gets thrown away from it through PhysicsWorld::AddExplosionForce, as
/// a change of velocity of `speed` metres a second at the centre falling to nothing at the
/// radius, from a point `upwardsModifier` below the centre (positive values throw things up
/// and out). Put it on an explosion effect so that the rubble around it flies; `layers` keeps
/// it to the bodies on those layers (all when empty), so that it throws debris, not the attack
/// objects around it.
class ExplosionForce final : public Component {
  RUBBLE_COMPONENT(ExplosionForce)
public:
  float speed = 8;
  float radius = 8;
  float upwardsModifier = 1;
  std::vector<int32_t> layers;

  void OnEnable() override;

  /// How many bodies the last push reached.
  int32_t Pushed() const { return pushed_; }

private:
  int32_t pushed_ = 0;  // registered as run-time state, so dumps show it
};

}  // namespace rubble
