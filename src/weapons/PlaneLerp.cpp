/*
 * Flies an object in a straight line at constant speed. The setters only store a destination and
 * switch flags; Update does the moving, frame by frame, while canLerp is set. Clearing oneTime
 * makes the next moving frame repeat the first-frame work. The straight-flight operations read
 * destination2, so an attack-4 setter has to hand it over first.
 */
#include "weapons/PlaneLerp.h"

#include <glm/geometric.hpp>

#include "platform/core/GameClock.h"
#include "targeting/MousePosition.h"
#include "weapons/ObjLerp.h"

namespace rubble::game {

RUBBLE_REGISTER(PlaneLerp, type) {
  type.Field("rb", &PlaneLerp::rb, FieldUse::Runtime)
      .Field("destination", &PlaneLerp::destination, FieldUse::Runtime)
      .Field("destination2", &PlaneLerp::destination2, FieldUse::Runtime)
      .Field("canLerp", &PlaneLerp::canLerp)
      .Field("oneTime", &PlaneLerp::oneTime, FieldUse::Runtime)
      .Field("oneTimeUsage", &PlaneLerp::oneTimeUsage, FieldUse::Runtime)
      .Field("lerpSpeed", &PlaneLerp::lerpSpeed)
      .Field("explosionAttack1", &PlaneLerp::explosionAttack1)
      .Field("isPlane", &PlaneLerp::isPlane)
      .Field("hasSecondDestination", &PlaneLerp::hasSecondDestination)
      .Field("planeDestination2", &PlaneLerp::planeDestination2)
      .Field("bullet", &PlaneLerp::bullet)
      .Field("mousePosition", &PlaneLerp::mousePosition)
      .Op("SetPlaneStraight", &PlaneLerp::SetPlaneStraight)
      .Op("SetPlaneDestinationToPointMYYYY", &PlaneLerp::SetPlaneDestinationToPointMYYYY)
      .Op("SetDestinationForStraightPlane", &PlaneLerp::SetDestinationForStraightPlane);
}

void PlaneLerp::Start() { rb = Owner().GetComponent<RigidBody>(); }

void PlaneLerp::SetBulletDestination(glm::vec3 pos) {
  ObjLerp& shot = *bullet;
  // Detached first, so the bullet flies on whatever becomes of the plane.
  shot.Owner().transform.Detach();
  shot.SetDestinationToPoint(pos);
}

void PlaneLerp::SetPlaneDestinationToPoint(glm::vec3 t) {
  // -3 is a world x on the open ground, not an offset.
  if (mousePosition->TakeBlankAreaRequest()) t.x = -3;
  destination = t;
  canLerp = true;
  oneTime = false;
  StartRoutine(TurnToExit());
}

void PlaneLerp::SetDestinationToPoint(glm::vec3 t) {
  destination = t;
  canLerp = true;
  oneTime = false;
}

void PlaneLerp::SetPlaneStraight() {
  destination = destination2->Position();
  canLerp = true;
}

void PlaneLerp::SetPlaneDestinationToPointMYYYY() {
  oneTime = false;
  destination = destination2->Position();
  canLerp = true;
}

void PlaneLerp::SetDestinationForStraightPlane() {
  oneTime = false;
  destination = destination2->Position();
}

void PlaneLerp::SetDestinationToPointAttack4(Transform& t, glm::vec3 point) {
  destination2 = t;
  oneTime = false;
  t.SetPosition(point);
  // `t` has already been moved, so this reads `point` back. Without hasSecondDestination the
  // flight goes on to the destination it had.
  if (hasSecondDestination) destination = t.Position();
  canLerp = true;
}

void PlaneLerp::SetDestinationToPointAttack42(Transform& t, glm::vec3 /*point*/) {
  destination2 = t;
  oneTime = false;
  canLerp = true;
}

void PlaneLerp::Update() {
  if (!canLerp) return;
  if (!oneTime) {
    if (!isPlane && rb) rb->SetUseGravity(true);
    // This slows game time for the whole world, not just this object. At lerpSpeed 10 the flight
    // covers 50 units per second of game time, which is 25 per real second at this scale.
    Clock().SetTimeScale(0.5f);
    oneTime = true;
  }
  Transform& self = OwnerTransform();
  const glm::vec3 position = self.Position();
  const glm::vec3 toGo = destination - position;
  // The direction is toGo divided by this length. At 0 the division would give NaN, so an object
  // that has arrived must take the branch that sets the position outright.
  const float distance = glm::length(toGo);
  const float step = Clock().FrameTime() * lerpSpeed * 5;
  // The last step lands exactly on the destination instead of overshooting it.
  if (distance <= step || distance == 0) self.SetPosition(destination);
  else self.SetPosition(position + toGo / distance * step);
}

// The exit point is read after the wait, so it counts where it stands at that moment. Only the
// heading and the destination change: a plane whose canLerp was cleared meanwhile turns but stays
// in place, and the first-frame work is not repeated.
Routine PlaneLerp::TurnToExit() {
  co_await WaitForSeconds{1};
  const glm::vec3 exit = planeDestination2->Position();
  OwnerTransform().LookAt(exit, {0, 1, 0});
  destination = exit;
}

}  // namespace rubble::game
