/*
 * Adds a step along world -z to the position each frame, 0.9 units for a 0.02 s frame.
 */
#include "weapons/PlaneTravel.h"

#include <glm/glm.hpp>

#include "platform/core/GameClock.h"
#include "platform/core/Transform.h"

namespace rubble::game {

RUBBLE_REGISTER(PlaneTravel, type) {}

void PlaneTravel::Update() {
  Transform& self = OwnerTransform();
  self.SetPosition(self.Position() + glm::vec3(0, 0, -1) * Clock().FrameTime() * 45.0f);
}

}  // namespace rubble::game
