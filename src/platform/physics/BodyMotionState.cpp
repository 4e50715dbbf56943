/*
 * Keeps the pose Bullet hands over and passes it to the physics world.
 */
#include "platform/physics/BodyMotionState.h"

#include "platform/physics/PhysicsWorld.h"

namespace rubble {

void BodyMotionState::setWorldTransform(const btTransform& pose) {
  pose_ = pose;
  physics_.WriteBack(body_, pose);
}

}  // namespace rubble
