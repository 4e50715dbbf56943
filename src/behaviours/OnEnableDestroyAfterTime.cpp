#include "behaviours/OnEnableDestroyAfterTime.h"

#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDestroyAfterTime, type) { type.Field("timer", &OnEnableDestroyAfterTime::timer); }

void OnEnableDestroyAfterTime::OnEnable() {
  // An object already on its way out takes a second destroy harmlessly.
  StartRoutine(AfterSeconds(timer, [this] { Destroy(Owner()); }));
}

}  // namespace rubble::game
