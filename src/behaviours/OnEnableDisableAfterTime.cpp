/*
 * Starts a timed routine on each activation that switches the owner off, so the object can be
 * activated again for another full wait.
 */
#include "behaviours/OnEnableDisableAfterTime.h"

#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableAfterTime, type) { type.Field("timer", &OnEnableDisableAfterTime::timer); }

void OnEnableDisableAfterTime::OnEnable() {
  StartRoutine(AfterSeconds(timer, [this] { Owner().SetActive(false); }));
}

}  // namespace rubble::game
