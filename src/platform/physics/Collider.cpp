/*
 * Shared part of the colliders: it stores the common settings, tells the physics world when they
 * change, and turns layer numbers into 32-bit masks. OnEnable looks up the physics world that the
 * later calls use.
 */
#include "platform/physics/Collider.h"

#include <string>
#include <utility>

#include <btBulletCollisionCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/SceneObject.h"

namespace rubble {

RUBBLE_REGISTER(Collider, type) {
  type.Field("isTrigger", &Collider::isTrigger_)
      .Field("center", &Collider::center_)
      .Field("layer", &Collider::layer_)
      .Field("ignoresLayers", &Collider::ignoresLayers_);
}

namespace {

constexpr int32_t kLayers = 32;

bool IsLayer(int32_t layer) { return layer >= 0 && layer < kLayers; }

}  // namespace

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::OnEnable() {
  physics_ = &Service<PhysicsWorld>();
  // The subclass hook runs first, before the physics world learns of the collider.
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

void Collider::SetLayer(int32_t layer) {
  if (layer == layer_) return;
  layer_ = layer;
  // Lets a bad value in the new setting be reported afresh.
  layerReported_ = false;
  ShapeChanged();
}

void Collider::SetIgnoredLayers(std::vector<int32_t> layers) {
  ignoresLayers_ = std::move(layers);
  layerReported_ = false;
  ShapeChanged();
}

// Layer 5 gives 1 << 5 = 32; layer 40 is out of range and gives 1, the bit of layer 0. The range
// check also keeps the shift defined.
uint32_t Collider::LayerBit() {
  if (IsLayer(layer_)) return 1u << layer_;
  if (!layerReported_) {
    layerReported_ = true;
    Log().Error(std::string(Type().Name()) + " of \"" + Owner().Path() + "\" has layer " + std::to_string(layer_) + ", not one of 0 to 31: taken as 0");
  }
  return 1u;
}

// Ignoring layers 0 and 3 gives `ignored` = 9, so the result has every bit set but those two. An
// empty list meets all layers.
uint32_t Collider::MeetsMask() {
  uint32_t ignored = 0;
  for (const int32_t layer : ignoresLayers_) {
    if (IsLayer(layer)) {
      ignored |= 1u << layer;
    } else if (!layerReported_) {
      layerReported_ = true;
      Log().Error(std::string(Type().Name()) + " of \"" + Owner().Path() + "\" ignores layer " + std::to_string(layer) + ", not one of 0 to 31: left out");
    }
  }
  return ~ignored;
}

void Collider::ShapeChanged() {
  // Until the collider is registered a setter only stores its value, as `physics_` may not be set
  // yet.
  if (registered_) physics_->ColliderChanged(*this);
}

void Collider::OnTransformChanged(Transform& /*transform*/) { physics_->ColliderMoved(*this); }

}  // namespace rubble
