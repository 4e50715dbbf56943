#include "weapons/BulletSpawner.h"

#include <glm/glm.hpp>

#include "platform/core/GameClock.h"
#include "platform/core/Transform.h"

namespace rubble::game {

RUBBLE_REGISTER(BulletSpawner, type) {
  // canMove is loaded: content is the only thing that can switch the push on.
  type.Field("rb", &BulletSpawner::rb).Field("canMove", &BulletSpawner::canMove);
}

void BulletSpawner::OnEnable() { StartRoutine(LeaveLauncher()); }

void BulletSpawner::Update() {
  // Along the world's forward axis, whichever way the bullet faces.
  if (canMove) rb->AddForce(glm::vec3(0, 0, 1) * 5100.0f * Clock().FrameTime());
}

Routine BulletSpawner::LeaveLauncher() {
  co_await WaitForSeconds{0.9f};
  OwnerTransform().Detach();
}

}  // namespace rubble::game
