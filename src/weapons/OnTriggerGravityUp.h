#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble {
class GameClock;
}  // namespace rubble

namespace rubble::game {

/// On each loose piece: the gravity fields act through it. Entering a "gravityUp" volume
/// switches the piece's gravity off and lifts it towards its destination (at first 1000 units
/// above where it started) for 3.5 s of game time at most; entering a "gravityTowards" or
/// "gravityTowards2" volume pulls it towards the volume's position, 50 or 10 times as fast and
/// for as long as it stays inside. Every frame of a glide moves the piece the fraction
/// speed x frame time (at most all) of the remaining way, setting its position directly;
/// leaving the field (or the lift running out) gives it its gravity back. Each field acts once
/// per entry.
class OnTriggerGravityUp final : public Behaviour {
  RUBBLE_COMPONENT(OnTriggerGravityUp)
public:
  /// Takes the piece's own rigid body and its first destination, and the glide rate.
  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

private:
  // Inside a "gravityUp", "gravityTowards" and "gravityTowards2" field.
  bool oneTimeUsage = false;
  bool oneTimeUsage1 = false;
  bool oneTimeUsage2 = false;
  bool canLerp = false;
  Ref<RigidBody> rb;
  glm::vec3 destination{0, 0, 0};
  // Seconds left of the current lift.
  float timer = 3.5f;
  // Share of the remaining way per second.
  float speed = 0.015f;
  // A pull is under way: the lift timer stands still.
  bool hasNotTimer = false;

  // The world's clock, kept at hand for the per-frame glide.
  const GameClock* clock = nullptr;
};

}  // namespace rubble::game
