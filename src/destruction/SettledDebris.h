#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

/// On each piece of a broken structure: takes the piece away once it has settled, so that a
/// long session does not pile up bodies. Once the piece's rigid body has slept for
/// `retireAfter` seconds of game time in a row (woken before that, the count starts over), the
/// piece stops taking part in the physics (its body turns kinematic), sinks into the ground by
/// its own height over `sinkSeconds` of game time and is destroyed. A piece that falls below
/// `floorY` (off the map, where nothing stops it) is destroyed at once. The frame's work is a
/// few reads and comparisons; no allocation.
class SettledDebris final : public Behaviour {
  RUBBLE_COMPONENT(SettledDebris)
public:
  /// The piece's rigid body; left empty, the one on its own object.
  Ref<RigidBody> rb;
  /// Seconds of game time asleep before the piece is taken away.
  float retireAfter = 4;
  /// Seconds of game time the piece takes to sink out of sight.
  float sinkSeconds = 1.5f;
  /// The height below which a piece has left the map.
  float floorY = -20;

  /// Finds the piece's own rigid body when none is given.
  void Awake() override;
  void Update() override;

  /// Whether the piece is sinking away.
  bool IsSinking() const { return sinking; }

private:
  // Starts sinking from the next frame: the body turns kinematic and its height is taken.
  void Retire(RigidBody& body);
  void Sink();

  // Game time asleep in a row, then game time spent sinking.
  float asleepFor = 0;
  bool sinking = false;
  float sunkFor = 0;
  float startY = 0;
  float depth = 0;  // how far the piece sinks: its height
};

}  // namespace rubble::game
