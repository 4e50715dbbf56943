#include "weapons/OnTriggerGravityUp.h"

#include <algorithm>

#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

namespace {

// How much faster the strong and the weak pull glide than a lift.
constexpr float kStrongPull = 50;
constexpr float kWeakPull = 10;
constexpr float kLiftSeconds = 3.5f;

}  // namespace

RUBBLE_REGISTER(OnTriggerGravityUp, type) {
  type.Field("oneTimeUsage", &OnTriggerGravityUp::oneTimeUsage, FieldUse::Runtime)
      .Field("oneTimeUsage1", &OnTriggerGravityUp::oneTimeUsage1, FieldUse::Runtime)
      .Field("oneTimeUsage2", &OnTriggerGravityUp::oneTimeUsage2, FieldUse::Runtime)
      .Field("canLerp", &OnTriggerGravityUp::canLerp, FieldUse::Runtime)
      .Field("rb", &OnTriggerGravityUp::rb, FieldUse::Runtime)
      .Field("destination", &OnTriggerGravityUp::destination, FieldUse::Runtime)
      .Field("timer", &OnTriggerGravityUp::timer, FieldUse::Runtime)
      .Field("speed", &OnTriggerGravityUp::speed, FieldUse::Runtime)
      .Field("hasNotTimer", &OnTriggerGravityUp::hasNotTimer, FieldUse::Runtime);
}

void OnTriggerGravityUp::Awake() {
  // Here rather than in Start: a piece set free in the middle of a frame can meet a field in
  // that frame's later physics steps, before any Start of it has run.
  speed = 0.015f;
  rb = Owner().GetComponent<RigidBody>();
  destination = OwnerTransform().Position() + glm::vec3(0, 1000, 0);
  clock = &Clock();
}

void OnTriggerGravityUp::Update() {
  if (!canLerp) return;
  const float dt = clock->FrameTime();
  Transform& self = OwnerTransform();
  const glm::vec3 position = self.Position();
  self.SetPosition(position + (destination - position) * std::clamp(speed * dt, 0.0f, 1.0f));
  if (hasNotTimer) return;
  if (timer >= 0) {
    timer -= dt;
  } else {
    // The lift is over; the field's guard stays set, so it lifts again only after a new entry.
    canLerp = false;
    timer = kLiftSeconds;
    rb->SetUseGravity(true);
  }
}

void OnTriggerGravityUp::OnTriggerEnter(Collider& other) {
  const SceneObject& field = other.Owner();
  if (field.CompareTag("gravityUp") && !oneTimeUsage) {
    canLerp = true;
    rb->SetUseGravity(false);
    oneTimeUsage = true;
  }
  if (field.CompareTag("gravityTowards") && !oneTimeUsage1) {
    hasNotTimer = true;
    canLerp = true;
    rb->SetUseGravity(false);
    speed *= kStrongPull;
    destination = field.transform.Position();
    oneTimeUsage1 = true;
  }
  if (field.CompareTag("gravityTowards2") && !oneTimeUsage2) {
    hasNotTimer = true;
    canLerp = true;
    rb->SetUseGravity(false);
    speed *= kWeakPull;
    destination = field.transform.Position();
    oneTimeUsage2 = true;
  }
}

void OnTriggerGravityUp::OnTriggerExit(Collider& other) {
  const SceneObject& field = other.Owner();
  if (field.CompareTag("gravityUp") && oneTimeUsage) {
    rb->SetUseGravity(true);
    canLerp = false;
    oneTimeUsage = false;
  }
  if (field.CompareTag("gravityTowards") && oneTimeUsage1) {
    hasNotTimer = false;
    speed /= kStrongPull;
    rb->SetUseGravity(true);
    canLerp = false;
    oneTimeUsage1 = false;
  }
  if (field.CompareTag("gravityTowards2") && oneTimeUsage2) {
    hasNotTimer = false;
    speed /= kWeakPull;
    rb->SetUseGravity(true);
    oneTimeUsage2 = false;
    canLerp = false;
  }
}

}  // namespace rubble::game
