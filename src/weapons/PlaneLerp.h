#pragma once

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/physics/RigidBody.h"

namespace rubble::game {

class MousePosition;
class ObjLerp;

/// Flies attack 6's plane at a constant speed to the tapped point, releasing its bullet there
/// as it sets off, and one second later turns it toward its exit point. It stops exactly at
/// each destination; an impact behaviour may freeze it by clearing canLerp.
class PlaneLerp final : public Behaviour {
  RUBBLE_COMPONENT(PlaneLerp)
private:
  Ref<RigidBody> rb;
  glm::vec3 destination{0, 0, 0};
  // Handed over by the attack-4 family; the straight-flight operations fly to it.
  Ref<Transform> destination2;

public:
  /// Movement is on.
  bool canLerp = false;

private:
  // The first-moving-frame work has been done for the current destination.
  bool oneTime = false;
  bool oneTimeUsage = false;

public:
  /// Speed factor: the object flies lerpSpeed x 5 world units a second of game time.
  float lerpSpeed = 10;
  /// Not read by the flight; kept for the scene's content.
  Ref<SceneObject> explosionAttack1;
  /// A plane never has its gravity switched on.
  bool isPlane = false;
  /// Whether SetDestinationToPointAttack4 also flies to the new point.
  bool hasSecondDestination = false;
  /// The exit point the plane turns to one second after its run begins.
  Ref<Transform> planeDestination2;
  /// The projectile the plane fires, a child of the plane.
  Ref<ObjLerp> bullet;
  /// The targeting behaviour whose attack6BlankArea request shifts the plane's run.
  Ref<MousePosition> mousePosition;

  /// Releases the bullet: it leaves the plane, keeping its place in the world, and heads for `pos`.
  void SetBulletDestination(glm::vec3 pos);
  /// Starts the run toward `t` (x = -3 when attack6BlankArea asks for it, consuming the
  /// request) and the turn toward planeDestination2 one second later.
  void SetPlaneDestinationToPoint(glm::vec3 t);
  /// Flies to `t`.
  void SetDestinationToPoint(glm::vec3 t);
  /// Flies to destination2 without new first-frame work.
  void SetPlaneStraight();
  /// Flies to destination2.
  void SetPlaneDestinationToPointMYYYY();
  /// Takes destination2 as the destination, leaving canLerp as it is.
  void SetDestinationForStraightPlane();
  /// Moves `t` to `point`; flies there too when hasSecondDestination is set.
  void SetDestinationToPointAttack4(Transform& t, glm::vec3 point);
  /// Keeps `t` and flies on toward the current destination (`point` is not used).
  void SetDestinationToPointAttack42(Transform& t, glm::vec3 point);

  void Start() override;
  void Update() override;

private:
  Routine TurnToExit();
};

}  // namespace rubble::game
