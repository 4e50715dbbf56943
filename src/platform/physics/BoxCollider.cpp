#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "platform/core/FieldTypes.h"
#include "platform/physics/BulletMath.h"

namespace rubble {

RUBBLE_REGISTER(BoxCollider, type) { type.Inherit<Collider>().Field("size", &BoxCollider::size_); }

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

ColliderShape BoxCollider::MakeShape(const glm::vec3& scale, bool /*convex*/) const {
  const glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  auto box = std::make_unique<btBoxShape>(ToBullet(half));
  // Bullet keeps a box's margin inside it; a small box needs a smaller one.
  box->setMargin(std::min(box->getMargin(), 0.5f * std::min({half.x, half.y, half.z})));
  return {std::move(box), glm::vec3(0), 8 * half.x * half.y * half.z};
}

}  // namespace rubble
