#include "destruction/SettledDebris.h"

#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(SettledDebris, type) {
  type.Field("rb", &SettledDebris::rb)
      .Field("retireAfter", &SettledDebris::retireAfter)
      .Field("sinkSeconds", &SettledDebris::sinkSeconds)
      .Field("floorY", &SettledDebris::floorY)
      .Field("asleepFor", &SettledDebris::asleepFor, FieldUse::Runtime)
      .Field("sinking", &SettledDebris::sinking, FieldUse::Runtime)
      .Field("sunkFor", &SettledDebris::sunkFor, FieldUse::Runtime)
      .Field("startY", &SettledDebris::startY, FieldUse::Runtime)
      .Field("depth", &SettledDebris::depth, FieldUse::Runtime);
}

void SettledDebris::Awake() {
  if (!rb) rb = Owner().GetComponent<RigidBody>();
}

void SettledDebris::Update() {
  if (sinking) {
    Sink();
    return;
  }
  RigidBody* body = rb.Get();
  if (!body) {
    // Nothing to watch: reported once, not every frame.
    SetEnabled(false);
    rb.Deref();
    return;
  }
  if (!body->IsSleeping()) {
    asleepFor = 0;
    // Only a moving piece can leave the map.
    if (OwnerTransform().Position().y < floorY) Destroy(Owner());
    return;
  }
  asleepFor += Clock().FrameTime();
  if (asleepFor >= retireAfter) Retire(*body);
}

void SettledDebris::Retire(RigidBody& body) {
  sinking = true;
  sunkFor = 0;
  startY = OwnerTransform().Position().y;
  glm::vec3 low, high;
  depth = body.WorldBounds(low, high) ? high.y - low.y : 0;
  body.SetKinematic(true);
}

void SettledDebris::Sink() {
  sunkFor += Clock().FrameTime();
  const bool done = !(sunkFor < sinkSeconds);
  Transform& self = OwnerTransform();
  glm::vec3 position = self.Position();
  position.y = startY - (done ? depth : depth * sunkFor / sinkSeconds);
  self.SetPosition(position);
  if (done) Destroy(Owner());
}

}  // namespace rubble::game
