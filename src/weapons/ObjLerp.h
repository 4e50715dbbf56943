#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

class MousePosition;

/// Carries a launched projectile to its target point: every frame it moves its object the
/// fraction frame time x lerpSpeed (at most all) of the remaining way. The first moving frame
/// after each new destination switches the projectile's gravity on and puts the whole scene
/// into half-speed slow motion. It never stops at the destination by itself: the impact
/// behaviours on the projectile end the flight.
class ObjLerp final : public Behaviour {
  RUBBLE_COMPONENT(ObjLerp)
public:
  /// The projectile's rigid body, whose gravity the first moving frame switches on; may be empty.
  Ref<RigidBody> rb;

private:
  glm::vec3 destination{0, 0, 0};
  // Kept for the scene's own events; the movement never reads it.
  Ref<Transform> destination2;

public:
  /// Movement is on.
  bool canLerp = false;
  /// Sink straight down instead of heading for the destination.
  bool downLerp = false;

private:
  // The first-moving-frame work has been done for the current destination.
  bool oneTime = false;
  bool oneTimeUsage = false;

public:
  /// Rate of approach per second of game time.
  float lerpSpeed = 10;
  /// Whether SetDestinationDown lowers the destination.
  bool hasDownDestionation = false;
  /// The targeting behaviour whose attack6BlankArea request shifts the next destination.
  Ref<MousePosition> mousePosition;

  /// Heads for `t` (`p` is not used).
  void SetDestinationToPointNEW(glm::vec3 t, glm::vec3 p);
  /// Heads for `t`, or for x = -3 when attack6BlankArea asks for it (the request is consumed).
  void SetDestinationToPoint(glm::vec3 t);
  /// Heads for `t` (to x = -3 and 20 lower when attack6BlankArea asks for it) and stops
  /// moving 0.38 s of game time later, after which only gravity carries the projectile.
  void SetDestinationToPointMy(glm::vec3 t);
  /// Heads for `tt`, consuming an attack6BlankArea request without any shift (`tr` is not used).
  void SetDestinationToExactPointPositionOnly(glm::vec3 tt, Transform& tr);
  /// Moves `t` to `point` and heads there.
  void SetDestinationToPointAttack4(Transform& t, glm::vec3 point);
  /// Heads for where `t` is now (`point` is not used).
  void SetDestinationToPointAttack4Two(Transform& t, glm::vec3 point);
  /// Keeps `t` and moves on toward the current destination (`point` is not used).
  void SetDestinationToPointAttack42(Transform& t, glm::vec3 point);
  /// Switches movement on, 100 lower when hasDownDestionation is set.
  void SetDestinationDown();

  void Update() override;

private:
  // Ends the movement of a rocket dropped from above shortly after its launch.
  Routine StopLerp();
};

}  // namespace rubble::game
