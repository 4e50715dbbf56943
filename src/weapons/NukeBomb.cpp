/*
 * Polls the button each frame and returns early unless the press is new, so holding it adds no
 * clones.
 */
#include "weapons/NukeBomb.h"

#include "platform/core/Transform.h"
#include "platform/input/PointerInput.h"

namespace rubble::game {

RUBBLE_REGISTER(NukeBomb, type) { type.Field("Prefab", &NukeBomb::Prefab); }

void NukeBomb::Update() {
  if (!Service<PointerInput>().ButtonDown("Fire1")) return;
  const Transform& self = OwnerTransform();
  Clone(*Prefab, self.Position(), self.Rotation());
}

}  // namespace rubble::game
