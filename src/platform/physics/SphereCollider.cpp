/*
 * Makes a Bullet sphere, and its volume, from a radius and the object's scale.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/constants.hpp>

#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(SphereCollider, type) { type.Inherit<Collider>().Field("radius", &SphereCollider::radius_); }

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ColliderShape SphereCollider::MakeShape(const glm::vec3& scale, bool /*convex*/) const {
  const glm::vec3 size = glm::abs(scale);
  // Signs are dropped first: radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5, so a mirrored
  // object keeps a positive size.
  const float radius = std::abs(radius_) * std::max({size.x, size.y, size.z});
  return {std::make_unique<btSphereShape>(radius), glm::vec3(0),
          4.0f / 3.0f * glm::pi<float>() * radius * radius * radius};
}

}  // namespace rubble
