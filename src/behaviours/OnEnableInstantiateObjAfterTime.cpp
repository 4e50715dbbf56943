/*
 * Spawns a copy of a template after a delay: activation starts the wait, and its end calls Spawn,
 * which plays the sound, places the clone and then settles when the owner goes.
 */
#include "behaviours/OnEnableInstantiateObjAfterTime.h"

#include "audio/SoundManager.h"
#include "behaviours/AfterSeconds.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableInstantiateObjAfterTime, type) {
  type.Field("obj", &OnEnableInstantiateObjAfterTime::obj)
      .Field("timer", &OnEnableInstantiateObjAfterTime::timer)
      .Field("destroyItself", &OnEnableInstantiateObjAfterTime::destroyItself)
      .Field("y", &OnEnableInstantiateObjAfterTime::y);
}

void OnEnableInstantiateObjAfterTime::OnEnable() { StartRoutine(AfterSeconds(timer, [this] { Spawn(); })); }

void OnEnableInstantiateObjAfterTime::Spawn() {
  // A scene without sound effects spawns silently.
  if (SoundManager::instance) SoundManager::instance->UFOWarp();
  const SceneObject& original = *obj;
  const glm::vec3 own = OwnerTransform().Position();
  // Only the height is shifted: with the owner at height 10 and y at 4, the clone stands at 6, and
  // a negative y puts it above.
  Clone(original, {own.x, own.y - y, own.z}, original.transform.Rotation()).SetActive(true);
  // The second wait starts at the spawn, so a timer of 2 removes the owner 5.5 seconds after
  // activation.
  if (destroyItself) Destroy(Owner());
  else StartRoutine(AfterSeconds(3.5f, [this] { Destroy(Owner()); }));
}

}  // namespace rubble::game
