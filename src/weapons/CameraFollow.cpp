/*
 * Eases the camera by a fixed share per physics step, so its pace follows the step rate.
 */
#include "weapons/CameraFollow.h"

#include <glm/glm.hpp>

#include "platform/core/Transform.h"

namespace rubble::game {

RUBBLE_REGISTER(CameraFollow, type) {
  type.Field("target", &CameraFollow::target).Field("ZOffset", &CameraFollow::ZOffset);
}

void CameraFollow::FixedUpdate() {
  const glm::vec3 t = target->Position();
  Transform& self = OwnerTransform();
  const glm::vec3 p = self.Position();
  // The goal reuses p.y, leaving no height gap; an x gap of 10 shrinks to 9, then 8.1.
  self.SetPosition(p + 0.1f * (glm::vec3(t.x, p.y, t.z + ZOffset) - p));
}

}  // namespace rubble::game
