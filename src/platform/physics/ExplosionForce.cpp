/*
 * Pushes the bodies around the object through the physics world each time the component is
 * enabled, and keeps the returned count for Pushed.
 */
#include "platform/physics/ExplosionForce.h"

#include "platform/core/FieldTypes.h"
#include "platform/core/Transform.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"

namespace rubble {

RUBBLE_REGISTER(ExplosionForce, type) {
  type.Field("speed", &ExplosionForce::speed)
      .Field("radius", &ExplosionForce::radius)
      .Field("upwardsModifier", &ExplosionForce::upwardsModifier)
      .Field("layers", &ExplosionForce::layers)
      .Field("pushed", &ExplosionForce::pushed_, FieldUse::Runtime);
}

void ExplosionForce::OnEnable() {
  // An empty layer list gives a mask of all ones, but one with only out-of-range numbers gives 0.
  pushed_ = static_cast<int32_t>(Service<PhysicsWorld>().AddExplosionForce(
      speed, OwnerTransform().Position(), radius, upwardsModifier, ForceMode::VelocityChange, LayerMask(layers)));
}

}  // namespace rubble
