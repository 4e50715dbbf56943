#include "platform/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Collider, type) { type.Field("isTrigger", &Collider::isTrigger_).Field("center", &Collider::center_); }

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
  physics_ = &Service<PhysicsWorld>();
  OnColliderEnable();
  physics_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (registered_) physics_->ColliderChanged(*this);
}

void Collider::OnTransformChanged(Transform& /*transform*/) { physics_->ColliderMoved(*this); }

}  // namespace rubble
