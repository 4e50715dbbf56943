/*
 * Answers its own activation by switching obj off at once; deactivation does not bring it back.
 */
#include "behaviours/OnEnableDisableObject.h"

#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableDisableObject, type) { type.Field("obj", &OnEnableDisableObject::obj); }

void OnEnableDisableObject::OnEnable() { obj->SetActive(false); }

}  // namespace rubble::game
