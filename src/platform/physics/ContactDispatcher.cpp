#include "platform/physics/ContactDispatcher.h"

#include "platform/physics/PairFilter.h"

namespace rubble {

bool ContactDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
  // Bullet's own test, inline and resting pairs first: most pairs of a settled scene rest.
  if (!body0->isActive() && !body1->isActive()) return false;
  return CanPair(*body0, *body1) && body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

}  // namespace rubble
