#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble {
class GameClock;
}  // namespace rubble

namespace rubble::game {

/// On each piece of a broken structure: takes the piece away once it has settled, so that a
/// long session does not pile up bodies. Once the piece's rigid body has slept for
/// `retireAfter` seconds of game time in a row (woken before that, the count starts over), the
/// piece leaves the physics (its rigid body and colliders are switched off), sinks into the
/// ground by its own height over `sinkSeconds` of game time and is destroyed. A piece that falls
/// below `floorY` (off the map, where nothing stops it) is destroyed at once. A frame costs a
/// few reads and comparisons, no allocation; a sleeping body is looked at every few frames.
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
  // Starts sinking from the next frame: its height is taken and it leaves the physics.
  void Retire(RigidBody& body);
  void Sink();

  // The world's clock, kept at hand: reaching it through the object every frame is most of
  // what a frame of a resting piece would cost.
  const GameClock* clock = nullptr;
  // Frames between two looks at a body that was asleep.
  static constexpr int32_t kLookEvery = 5;

  // Whether the body was asleep at the last look, and the frames until the next one.
  bool asleep = false;
  int32_t framesToLook = 0;
  // Game time asleep in a row, then game time spent sinking.
  float asleepFor = 0;
  bool sinking = false;
  float sunkFor = 0;
  float startY = 0;
  float depth = 0;  // how far the piece sinks: its height
};

}  // namespace rubble::game
