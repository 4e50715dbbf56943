#pragma once

#include "platform/physics/Collider.h"

namespace rubble {

/// A sphere of `radius` around the collider's centre, scaled by the largest axis of the
/// object's scale.
class SphereCollider final : public Collider {
  RUBBLE_COMPONENT(SphereCollider)
public:
  /// The sphere's radius before scaling.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

protected:
  ColliderShape MakeShape(const glm::vec3& scale, bool convex) const override;

private:
  float radius_ = 0.5f;
};

}  // namespace rubble
