#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble {
struct Collision;
}  // namespace rubble

namespace rubble::game {

/// A fired bullet: gone lifeTime seconds of game time after it starts, or at its first
/// collision with anything, whichever comes first.
class Bullet final : public Behaviour {
  RUBBLE_COMPONENT(Bullet)
public:
  /// Seconds of game time the bullet lives when it hits nothing.
  float lifeTime = 3;

  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace rubble::game
