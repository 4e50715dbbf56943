#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// Knocks the loose bodies around its object away from it at set moments after the object
/// becomes active: the blows of a smash, the strikes of a storm, the bursts of a long effect.
///
/// Each time the component is enabled on an active object it starts counting game time from 0;
/// at each of `times` (seconds, in any order) it pushes once, as PhysicsWorld::AddExplosionForce
/// does, from its object's position at that moment. Several moments passed in one frame push
/// once each. Deactivation stops the count; a paused game (time scale 0) holds it.
class TimedPush final : public Component {
  RUBBLE_COMPONENT(TimedPush)
public:
  void OnEnable() override;
  void Update() override;

  /// Seconds of game time after activation at which to push.
  std::vector<float> times;
  /// The change of speed given to a body at the centre, in units per second, falling to 0 at `radius`.
  float speed = 6;
  /// How far the push reaches, in world units.
  float radius = 8;
  /// How far below the centre the push comes from, which lifts what it hits.
  float lift = 1;
  /// The layers of the bodies it pushes (as Collider layers); every layer when empty.
  std::vector<int32_t> layers;

private:
  float elapsed_ = 0;  // registered as run-time state, so dumps show it
  int32_t pushes_ = 0;  // pushes made since activation, for dumps
};

}  // namespace rubble
