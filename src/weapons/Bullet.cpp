/*
 * Start schedules the removal up front, so a collision only brings it forward and a miss needs no
 * further check.
 */
#include "weapons/Bullet.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/Collision.h"

namespace rubble::game {

RUBBLE_REGISTER(Bullet, type) { type.Field("lifeTime", &Bullet::lifeTime); }

void Bullet::Start() { Destroy(Owner(), lifeTime); }

void Bullet::OnCollisionEnter(const Collision& /*collision*/) { Destroy(Owner()); }

}  // namespace rubble::game
