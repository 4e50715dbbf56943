/*
 * Turns contacts into explosions along three paths: the "Hit" trigger, the "break" trigger and the
 * "break" collision. Each path has its own guard flag, so one object can explode up to three
 * times. Each hides the intact mesh when hasParent is set, calls Explode and starts
 * EndAfterImpact, which finishes the attack after a delay.
 */
#include "destruction/OnTriggerExplode.h"

#include "behaviours/OneShot.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerExplode, type) {
  type.Field("explosion", &OnTriggerExplode::explosion)
      .Field("breakablePlane", &OnTriggerExplode::breakablePlane)
      .Field("mesh", &OnTriggerExplode::mesh)
      .Field("hasParent", &OnTriggerExplode::hasParent)
      .Field("parent", &OnTriggerExplode::parent)
      .Field("oneTimeusage", &OnTriggerExplode::oneTimeusage, FieldUse::Runtime)
      .Field("oneTimeusage1", &OnTriggerExplode::oneTimeusage1, FieldUse::Runtime)
      .Field("oneTimeusage2", &OnTriggerExplode::oneTimeusage2, FieldUse::Runtime)
      .Field("takeColAfterTime", &OnTriggerExplode::takeColAfterTime)
      .Field("colTimer", &OnTriggerExplode::colTimer);
}

void OnTriggerExplode::Start() { StartRoutine(TakeCollisionsAfterTime()); }

void OnTriggerExplode::OnTriggerEnter(Collider& other) {
  const SceneObject& hit = other.Owner();
  const Transform& own = OwnerTransform();
  // The tag is tested before the guard, so contacts with other tags do not use it up.
  if (hit.CompareTag("Hit") && FirstTime(oneTimeusage)) {
    if (hasParent) {
      if (breakablePlane) Clone(*breakablePlane, own.Position(), own.Rotation());
      mesh->SetEnabled(false);
    }
    Explode();
    StartRoutine(EndAfterImpact());
  }
  if (hit.CompareTag("break") && FirstTime(oneTimeusage1)) {
    if (hasParent) {
      breakablePlane->SetActive(true);
      mesh->SetEnabled(false);
    }
    Explode();
    StartRoutine(EndAfterImpact());
  }
}

void OnTriggerExplode::OnCollisionEnter(const Collision& collision) {
  // Only collisions wait for the timer: with takeColAfterTime set and colTimer at 2, they are
  // ignored for 2 s, while trigger contacts already explode.
  if (takeColAfterTime) return;
  if (!collision.object || !collision.object->CompareTag("break") || oneTimeusage2) return;
  if (hasParent) {
    if (!MoverRemoved()) parent->canLerp = false;
    SceneObject& broken = *breakablePlane;
    // Once detached, the broken model no longer moves with its former parent.
    broken.transform.Detach();
    broken.SetActive(true);
    mesh->SetEnabled(false);
  }
  Explode();
  StartRoutine(EndAfterImpact());
  // Set last, so an exception in a step above leaves this path armed.
  oneTimeusage2 = true;
}

void OnTriggerExplode::Explode() {
  const Transform& own = OwnerTransform();
  Clone(*explosion, own.Position(), own.Rotation());
}

Routine OnTriggerExplode::TakeCollisionsAfterTime() {
  co_await WaitForSeconds{static_cast<float>(colTimer)};
  takeColAfterTime = false;
}

// Runs once per impact: on a plane hit at 0 s and 1 s, the run ending at 1.5 s destroys the mover
// and the one ending at 2.5 s finds it gone.
Routine OnTriggerExplode::EndAfterImpact() {
  co_await WaitForSeconds{1.5f};
  if (!hasParent) {
    Owner().SetActive(false);
    co_return;
  }
  if (!MoverRemoved()) Destroy(*parent);
}

bool OnTriggerExplode::MoverRemoved() const {
  // Each of up to three impacts ends the attack: the first end removes the mover and the later
  // impacts find it gone, which is no fault. Only a mover that was never set is one.
  return parent.IsAssigned() && !parent;
}

}  // namespace rubble::game
