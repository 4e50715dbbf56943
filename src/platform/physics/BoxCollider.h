#pragma once

#include "platform/physics/Collider.h"

namespace rubble {

/// A box, `size` across in the object's frame (scaled with it), centred on the collider's centre.
class BoxCollider final : public Collider {
  RUBBLE_COMPONENT(BoxCollider)
public:
  /// The box's size along the object's axes.
  const glm::vec3& Size() const { return size_; }
  void SetSize(const glm::vec3& size);

protected:
  ColliderShape MakeShape(const glm::vec3& scale, bool convex) const override;

private:
  glm::vec3 size_{1, 1, 1};
};

}  // namespace rubble
