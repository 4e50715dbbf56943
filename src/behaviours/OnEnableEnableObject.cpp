/*
 * Answers its own activation by switching obj on at once; deactivation leaves obj as it is.
 */
#include "behaviours/OnEnableEnableObject.h"

#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableEnableObject, type) { type.Field("obj", &OnEnableEnableObject::obj); }

void OnEnableEnableObject::OnEnable() { obj->SetActive(true); }

}  // namespace rubble::game
