/*
 * Walks the list on each activation and switches its objects off in order; an empty list does
 * nothing.
 */
#include "behaviours/OnENableDiableObjlist.h"

#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnENableDiableObjlist, type) { type.Field("light", &OnENableDiableObjlist::light); }

void OnENableDiableObjlist::OnEnable() {
  for (const Ref<SceneObject>& each : light) each->SetActive(false);
}

}  // namespace rubble::game
