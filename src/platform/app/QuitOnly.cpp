/*
 * Registers the component without fields; Awake asks AppShell whether its owner should stay
 * active.
 */
#include "platform/app/QuitOnly.h"

#include "platform/app/AppShell.h"
#include "platform/core/SceneObject.h"

namespace rubble {

RUBBLE_REGISTER(QuitOnly, type) { (void)type; }

void QuitOnly::Awake() {
  if (!Service<AppShell>().IsQuittable()) Owner().SetActive(false);
}

}  // namespace rubble
