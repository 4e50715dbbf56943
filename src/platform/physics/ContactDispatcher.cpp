#include "platform/physics/ContactDispatcher.h"

#include "platform/physics/PairFilter.h"

namespace rubble {

bool ContactDispatcher::needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) {
  return CanPair(*body0, *body1) && btCollisionDispatcher::needsCollision(body0, body1);
}

}  // namespace rubble
