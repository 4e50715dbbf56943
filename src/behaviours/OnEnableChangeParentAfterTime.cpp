/*
 * Runs a delayed release: each activation starts a wait, and its end calls LetGo, which detaches
 * the object and, with hasOtherFunction set, replaces it with an explosion.
 */
#include "behaviours/OnEnableChangeParentAfterTime.h"

#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableChangeParentAfterTime, type) {
  type.Field("timer", &OnEnableChangeParentAfterTime::timer)
      .Field("hasOtherFunction", &OnEnableChangeParentAfterTime::hasOtherFunction)
      .Field("rb", &OnEnableChangeParentAfterTime::rb)
      .Field("particle", &OnEnableChangeParentAfterTime::particle)
      .Field("explosion", &OnEnableChangeParentAfterTime::explosion)
      .Op("CallInvokeFunction2", &OnEnableChangeParentAfterTime::CallInvokeFunction2);
}

void OnEnableChangeParentAfterTime::OnEnable() { StartRoutine(AfterSeconds(timer, [this] { LetGo(); })); }

void OnEnableChangeParentAfterTime::CallInvokeFunction2() {
  rb->SetUseGravity(false);
  rb->SetKinematic(true);
}

void OnEnableChangeParentAfterTime::LetGo() {
  Transform& self = OwnerTransform();
  // Detached first, so that moving or destroying the old parent no longer reaches the object or
  // the effect inside it.
  self.Detach();
  particle->SetActive(true);
  if (!hasOtherFunction) return;
  // The clone takes the position and rotation the object has at the release, read before the
  // object is destroyed.
  Clone(*explosion, self.Position(), self.Rotation()).SetActive(true);
  // Out of the object, the effect outlives it.
  particle->transform.Detach();
  Destroy(Owner());
}

}  // namespace rubble::game
