/*
 * Offsets a camera's local position by random amounts that fade out over a set duration. rest_ is
 * where the camera would stand without the shake and placed_ is the position last accounted for,
 * so a difference between placed_ and the actual position is a move made by other code.
 * FollowMoves() therefore has to run before Place() overwrites the position, and a shake that ends
 * or is disabled places a zero offset.
 */
#include "platform/controls/CameraShake.h"

#include <algorithm>

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace rubble {

RUBBLE_REGISTER(CameraShake, type) {
  type.Field("duration", &CameraShake::duration)
      .Field("amplitude", &CameraShake::amplitude)
      .Field("seed", &CameraShake::seed)
      .Field("remaining", &CameraShake::remaining_, FieldUse::Runtime)
      .Op("StartShake", &CameraShake::StartShake);
}

CameraShake* CameraShake::FindActive(World& world) {
  // The shake that shows is the one on the camera that renders.
  if (const Camera* main = Camera::Main(world))
    if (CameraShake* own = main->Owner().GetComponent<CameraShake>().Get(); own && own->IsActiveAndEnabled()) return own;
  for (const SceneObject* object : world.SceneObjectsInOrder()) {
    if (!object->IsActiveInHierarchy()) continue;
    for (const auto& component : object->Components())
      if (auto* shake = dynamic_cast<CameraShake*>(component.get()); shake && shake->IsActiveAndEnabled())
        return shake;
  }
  return nullptr;
}

void CameraShake::StartShake() {
  if (!IsActiveAndEnabled() || !(duration > 0)) return;
  // Reseeding only when the seed has changed lets a later shake carry on the random sequence
  // instead of repeating the offsets of the one before.
  if (seededWith_ != seed) {
    random_ = Random(static_cast<uint64_t>(static_cast<uint32_t>(seed)));
    seededWith_ = seed;
  }
  if (IsShaking()) {
    FollowMoves();
  } else {
    rest_ = OwnerTransform().LocalPosition();
    placed_ = rest_;
  }
  remaining_ = duration;
}

void CameraShake::Update() {
  const float step = Clock().FrameTime();
  // A paused game holds the camera still, offset and all.
  if (!IsShaking() || step <= 0) return;
  FollowMoves();
  remaining_ -= step;
  // Summing float frame times leaves a few millionths of a second over; that is no more shake.
  if (remaining_ <= 1e-5f || !(duration > 0)) {
    remaining_ = 0;
    Place({0, 0, 0});
    return;
  }
  // With a duration of 0.5, an amplitude of 0.3 and 0.25 seconds left, the strength is 0.15. The
  // ratio is capped at 1 because duration may be shortened while a shake runs.
  const float strength = std::max(amplitude, 0.0f) * std::min(remaining_ / duration, 1.0f);
  Place(random_.InSphere() * strength);
}

void CameraShake::OnDisable() {
  if (!IsShaking()) return;
  FollowMoves();
  remaining_ = 0;
  Place({0, 0, 0});
}

void CameraShake::FollowMoves() {
  const glm::vec3 now = OwnerTransform().LocalPosition();
  // If the shake placed the camera at x 0.1 and it now stands at 1.1, the rest position moves by 1
  // and the offset of 0.1 stays out of it.
  rest_ += now - placed_;
  placed_ = now;
}

void CameraShake::Place(const glm::vec3& offset) {
  placed_ = rest_ + offset;
  OwnerTransform().SetLocalPosition(placed_);
}

}  // namespace rubble
