#include "destruction/SettledDebris.h"

#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(SettledDebris, type) {
  type.Field("rb", &SettledDebris::rb)
      .Field("retireAfter", &SettledDebris::retireAfter)
      .Field("sinkSeconds", &SettledDebris::sinkSeconds)
      .Field("floorY", &SettledDebris::floorY)
      .Field("asleep", &SettledDebris::asleep, FieldUse::Runtime)
      .Field("framesToLook", &SettledDebris::framesToLook, FieldUse::Runtime)
      .Field("asleepFor", &SettledDebris::asleepFor, FieldUse::Runtime)
      .Field("sinking", &SettledDebris::sinking, FieldUse::Runtime)
      .Field("sunkFor", &SettledDebris::sunkFor, FieldUse::Runtime)
      .Field("startY", &SettledDebris::startY, FieldUse::Runtime)
      .Field("depth", &SettledDebris::depth, FieldUse::Runtime);
}

void SettledDebris::Awake() {
  if (!rb) rb = Owner().GetComponent<RigidBody>();
  clock = &Clock();
}

void SettledDebris::Update() {
  if (sinking) {
    Sink();
    return;
  }
  const float frame = clock->FrameTime();
  // A piece asleep at the last look is looked at again only every few frames, the count going
  // on meanwhile: most pieces lie asleep, and their bodies are what a look costs. One woken in
  // between is seen awake at the next look (long before it can sleep again) and starts over.
  if (asleep && --framesToLook > 0 && asleepFor + frame < retireAfter) {
    asleepFor += frame;
    return;
  }
  framesToLook = kLookEvery;
  RigidBody* body = rb.Get();
  if (!body) {
    // Nothing to watch: reported once, not every frame.
    SetEnabled(false);
    rb.Deref();
    return;
  }
  // Leaving the physics wakes what lies around, and the pieces of a pile that fell asleep
  // together fall due in the same frame: one woken by a partner that left before it in this
  // frame has not moved yet (sleep stilled it), and still counts as asleep. Going by the body
  // alone, a pile would go in waves, each piece starting its count over.
  const bool wasAsleep = asleep;
  asleep = body->IsSleeping() || (wasAsleep && body->Velocity() == glm::vec3(0) &&
                                  body->AngularVelocity() == glm::vec3(0));
  if (!asleep) {
    asleepFor = 0;
    // Only a moving piece can leave the map.
    if (OwnerTransform().Position().y < floorY) Destroy(Owner());
    return;
  }
  asleepFor += frame;
  if (asleepFor >= retireAfter) Retire(*body);
}

void SettledDebris::Retire(RigidBody& body) {
  sinking = true;
  sunkFor = 0;
  startY = OwnerTransform().Position().y;
  glm::vec3 low, high;
  depth = body.WorldBounds(low, high) ? high.y - low.y : 0;
  // Out of the physics altogether: a sinking piece needs no contacts, and moving a body (or a
  // collider) every frame costs the bridge far more than moving a transform.
  body.SetEnabled(false);
  for (Collider* collider : Owner().GetComponentsInChildren<Collider>()) collider->SetEnabled(false);
}

void SettledDebris::Sink() {
  sunkFor += clock->FrameTime();
  const bool done = !(sunkFor < sinkSeconds);
  Transform& self = OwnerTransform();
  glm::vec3 position = self.Position();
  position.y = startY - (done ? depth : depth * sunkFor / sinkSeconds);
  self.SetPosition(position);
  if (done) Destroy(Owner());
}

}  // namespace rubble::game
