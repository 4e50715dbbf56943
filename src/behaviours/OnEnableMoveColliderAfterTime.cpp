/*
 * Moves an object out of its parent and then sends it upward until it is destroyed. Activation
 * starts two independent waits, and the longer one sets enableLerp, which Update reads on each
 * frame to do the moving.
 */
#include "behaviours/OnEnableMoveColliderAfterTime.h"

#include <algorithm>

#include <glm/glm.hpp>

#include "behaviours/AfterSeconds.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableMoveColliderAfterTime, type) {
  type.Field("timer", &OnEnableMoveColliderAfterTime::timer)
      .Field("enableLerp", &OnEnableMoveColliderAfterTime::enableLerp, FieldUse::Runtime)
      .Op("CallInvokeFunction2", &OnEnableMoveColliderAfterTime::CallInvokeFunction2);
}

void OnEnableMoveColliderAfterTime::OnEnable() {
  StartRoutine(AfterSeconds(timer, [this] {
    enableLerp = true;
    // Looked up by its registered name, so this string and the Op entry above must change
    // together.
    Invoke("CallInvokeFunction2", 2.5f);
  }));
  // With a timer of 4, the object is detached at 2 seconds, starts to rise at 4 and is destroyed
  // at 6.5.
  StartRoutine(AfterSeconds(timer / 2, [this] { OwnerTransform().Detach(); }));
}

void OnEnableMoveColliderAfterTime::Update() {
  if (!enableLerp) return;
  // The point aimed at moves up with the object, so the rise is a steady 300 x t per frame.
  Transform& self = OwnerTransform();
  const glm::vec3 position = self.Position();
  // At 60 frames a second t is about 0.023, a rise of about 7 units per frame; the clamp keeps a
  // very long frame from moving it more than 300.
  const float t = std::clamp(1.4f * Clock().FrameTime(), 0.0f, 1.0f);
  self.SetPosition(glm::mix(position, position + glm::vec3(0, 300, 0), t));
}

void OnEnableMoveColliderAfterTime::CallInvokeFunction2() { Destroy(Owner()); }

}  // namespace rubble::game
