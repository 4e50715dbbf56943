/*
 * Waits 1.5 seconds after activation, then activates a fresh copy of obj; the template itself is
 * left unchanged, so each further activation can add another copy.
 */
#include "behaviours/OnEnableEnableObjectAfterTime.h"

#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableEnableObjectAfterTime, type) { type.Field("obj", &OnEnableEnableObjectAfterTime::obj); }

void OnEnableEnableObjectAfterTime::OnEnable() {
  StartRoutine(AfterSeconds(1.5f, [this] {
    const SceneObject& original = *obj;
    Clone(original, original.transform.Position(), original.transform.Rotation()).SetActive(true);
  }));
}

}  // namespace rubble::game
