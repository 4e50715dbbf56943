#pragma once

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace rubble {

/// Shakes the camera it sits on (put it on the main camera's object) when buildings fall.
///
/// While a shake runs, the camera's local position is its rest position plus a pseudo-random
/// offset of at most `amplitude`, shrinking with the time left; at the end the camera is put
/// back exactly at rest. The rest position is taken when a shake starts while none runs; a
/// restart keeps it. Moves made by other code during a shake are taken as moves of the rest
/// (the change since the shake last placed the camera), so code that sets the camera's position
/// outright every frame is better put on a parent object. Time is game time; the offsets follow
/// from `seed`, so a shake replays the same.
class CameraShake final : public Component {
  RUBBLE_COMPONENT(CameraShake)
public:
  /// The camera shake enabled on the main camera's object (see Camera::Main); when it has none,
  /// the first camera shake enabled on an active object of the running scene, in hierarchy
  /// order; nullptr when there is none.
  static CameraShake* FindActive(World& world);

  /// Starts a shake of the full duration, or a running one over; ignored unless IsActiveAndEnabled().
  void StartShake();
  /// Whether a shake runs.
  bool IsShaking() const { return remaining_ > 0; }
  /// Seconds of game time left in the running shake, 0 when none runs.
  float Remaining() const { return remaining_; }

  void Update() override;
  void OnDisable() override;

  /// How long a shake lasts, in seconds of game time.
  float duration = 0.5f;
  /// The largest offset from the rest position, in world units (the parent's units below a scaled parent).
  float amplitude = 0.3f;
  /// Seeds the offsets; a change takes effect at the next StartShake.
  int32_t seed = 1;

private:
  // Takes the moves other code made since the last placement into the rest position.
  void FollowMoves();
  void Place(const glm::vec3& offset);

  float remaining_ = 0;  // registered as run-time state, so dumps show it
  glm::vec3 rest_{0, 0, 0};
  glm::vec3 placed_{0, 0, 0};
  Random random_;
  // The seed random_ was made from; unset until the first shake, so a seed set after AddComponent counts.
  std::optional<int32_t> seededWith_;
};

}  // namespace rubble
