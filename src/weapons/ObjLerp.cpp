/*
 * Moves a projectile by a share of its remaining distance each frame. A launch setter clears
 * oneTime and raises canLerp; the next Update then does the launch work once and keeps easing
 * until canLerp drops. Some setters also use up a one-shot request held by the targeting
 * behaviour, so the first of them to run takes it.
 */
#include "weapons/ObjLerp.h"

#include <algorithm>

#include "platform/core/GameClock.h"
#include "targeting/MousePosition.h"

namespace rubble::game {

RUBBLE_REGISTER(ObjLerp, type) {
  type.Field("rb", &ObjLerp::rb)
      .Field("destination", &ObjLerp::destination, FieldUse::Runtime)
      .Field("destination2", &ObjLerp::destination2, FieldUse::Runtime)
      .Field("canLerp", &ObjLerp::canLerp)
      .Field("downLerp", &ObjLerp::downLerp)
      .Field("oneTime", &ObjLerp::oneTime, FieldUse::Runtime)
      .Field("oneTimeUsage", &ObjLerp::oneTimeUsage, FieldUse::Runtime)
      .Field("lerpSpeed", &ObjLerp::lerpSpeed)
      .Field("hasDownDestionation", &ObjLerp::hasDownDestionation)
      .Field("mousePosition", &ObjLerp::mousePosition)
      .Op("SetDestinationDown", &ObjLerp::SetDestinationDown);
}

void ObjLerp::SetDestinationToPointNEW(glm::vec3 t, glm::vec3 /*p*/) {
  oneTime = false;
  destination = t;
  canLerp = true;
}

void ObjLerp::SetDestinationToPoint(glm::vec3 t) {
  // -3 is a world x on the open ground, not an offset.
  if (mousePosition->TakeBlankAreaRequest()) t.x = -3;
  oneTime = false;
  destination = t;
  canLerp = true;
}

void ObjLerp::SetDestinationToPointMy(glm::vec3 t) {
  if (mousePosition->TakeBlankAreaRequest()) {
    t.x = -3;
    t.y -= 20;
  }
  oneTime = false;
  destination = t;
  canLerp = true;
  StartRoutine(StopLerp());
}

void ObjLerp::SetDestinationToExactPointPositionOnly(glm::vec3 tt, Transform& /*tr*/) {
  // The result is ignored, but the call still uses up the request, so it cannot shift a later
  // launch.
  mousePosition->TakeBlankAreaRequest();
  oneTime = false;
  destination = tt;
  canLerp = true;
}

void ObjLerp::SetDestinationToPointAttack4(Transform& t, glm::vec3 point) {
  destination2 = t;
  oneTime = false;
  t.SetPosition(point);
  destination = t.Position();
  canLerp = true;
}

void ObjLerp::SetDestinationToPointAttack4Two(Transform& t, glm::vec3 /*point*/) {
  destination2 = t;
  oneTime = false;
  destination = t.Position();
  canLerp = true;
}

void ObjLerp::SetDestinationToPointAttack42(Transform& t, glm::vec3 /*point*/) {
  destination2 = t;
  oneTime = false;
  canLerp = true;
}

void ObjLerp::SetDestinationDown() {
  if (hasDownDestionation) destination.y -= 100;
  // Leaves oneTime alone: going lower is no new launch and brings no first-frame work.
  canLerp = true;
}

void ObjLerp::Update() {
  if (!canLerp) return;
  if (!oneTime) {
    if (rb) rb->SetUseGravity(true);
    Clock().SetTimeScale(0.5f);
    oneTime = true;
  }
  // At lerpSpeed 10 a 0.02 s frame covers 0.2 of the gap; from 0.1 s upward the clamp gives 1,
  // which lands on the target instead of overshooting.
  const float f = std::clamp(Clock().FrameTime() * lerpSpeed, 0.0f, 1.0f);
  Transform& self = OwnerTransform();
  const glm::vec3 position = self.Position();
  // The downward target is measured from the current position, so the gap stays 10 and the sinking
  // does not slow down as an approach to a destination does.
  const glm::vec3 target = downLerp ? position + glm::vec3(0, -10, 0) : destination;
  self.SetPosition(position + (target - position) * f);
}

Routine ObjLerp::StopLerp() {
  // This wait is in game time: while the scale stays at 0.5, it lasts about 0.76 s of real time.
  co_await WaitForSeconds{0.38f};
  canLerp = false;
}

}  // namespace rubble::game
