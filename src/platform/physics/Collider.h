#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/TransformListener.h"

class btCollisionObject;
class btCollisionShape;

namespace rubble {

class PhysicsWorld;
class RigidBody;

/// A collision shape made by a collider for the physics.
struct ColliderShape {
  /// The shape, in the collider's frame without its scale (the scale is in the shape).
  std::unique_ptr<btCollisionShape> shape;
  /// Where the shape's origin lies from the collider's centre, in the object's scaled frame.
  glm::vec3 offset{0, 0, 0};
  /// The shape's volume, by which a body's mass is shared among its colliders.
  float volume = 0;
};

/// The base of the shapes objects collide with. A collider on an object without a rigid body
/// (on itself or an ancestor) is static; otherwise it belongs to the nearest such body, moving
/// with it. The object's world scale scales the shape. Two solid colliders meet (the behaviours
/// of both sides hear OnCollisionEnter) when at least one side is a body that is not kinematic.
/// A trigger does not push: it only tells the behaviours of both sides, with OnTriggerEnter and
/// OnTriggerExit, what enters and leaves it, when at least one side has a rigid body.
///
/// Each collider is on a layer (0 to 31, 0 unless set) and may ignore layers: two colliders
/// never meet when either ignores the other's layer, which spares the physics pairs that
/// would come to nothing (debris in a volume that only cares what strikes it). A body is on
/// the layers of its solid colliders and ignores what all of them ignore. Ray casts see every
/// layer but `kIgnoreRaycastLayer` unless asked otherwise.
class Collider : public Component, private TransformListener {
  RUBBLE_COMPONENT(Collider)
public:
  ~Collider() override;

  /// Joins and leaves the simulation with the component and its object.
  void OnEnable() final;
  void OnDisable() final;

  /// Whether the collider is a trigger.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  /// The shape's centre in the object's own frame (scaled with it).
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  /// The collider's layer, 0 to 31; another number is reported and taken as 0.
  int32_t Layer() const { return layer_; }
  void SetLayer(int32_t layer);
  /// The layers it never meets.
  const std::vector<int32_t>& IgnoredLayers() const { return ignoresLayers_; }
  void SetIgnoredLayers(std::vector<int32_t> layers);
  /// The rigid body the collider belongs to, or null for a static collider (or one not in the
  /// simulation).
  RigidBody* AttachedRigidBody() const { return body_; }

protected:
  Collider();
  /// Makes the shape for the object's world scale; `convex` for a moving body or a trigger,
  /// which must be convex. A null shape when there is nothing to collide with.
  virtual ColliderShape MakeShape(const glm::vec3& scale, bool convex) const = 0;
  /// Runs as the collider is enabled, before it joins the simulation.
  virtual void OnColliderEnable() {}
  /// The shape must be made again before the next step: a field it depends on changed.
  void ShapeChanged();

private:
  friend class PhysicsWorld;

  void OnTransformChanged(Transform& transform) override;
  // Its layer as a bit, and the bits of the layers it does not ignore, for Bullet's pair
  // filter; a layer out of range is reported (once) and read as 0.
  uint32_t LayerBit();
  uint32_t MeetsMask();

  bool isTrigger_ = false;
  glm::vec3 center_{0, 0, 0};
  int32_t layer_ = 0;
  std::vector<int32_t> ignoresLayers_;
  bool layerReported_ = false;

  PhysicsWorld* physics_ = nullptr;
  RigidBody* body_ = nullptr;
  // Its own Bullet object when it is static or a trigger (a body's solid colliders are part of
  // the body's shape instead), with the shape it made for it.
  std::unique_ptr<btCollisionObject> object_;
  std::unique_ptr<btCollisionShape> shape_;
  // Where its own object's shape sits: in the body's frame for a body's trigger, in the
  // object's frame for a static collider.
  glm::vec3 shapeOffset_{0, 0, 0};
  glm::quat shapeRotation_{1, 0, 0, 0};
  // The pose (in the world, or in its body's frame) and world scale the shape was made for.
  glm::vec3 builtPosition_{0, 0, 0};
  glm::quat builtRotation_{1, 0, 0, 0};
  glm::vec3 builtScale_{0, 0, 0};
  // Whether the behaviours of its object (or its body's) take contacts, and the versions of
  // their components that answer was found for.
  uint32_t listenVersion_ = UINT32_MAX;
  uint32_t listenBodyVersion_ = 0;
  const SceneObject* listenBody_ = nullptr;
  uint32_t pairCount_ = 0;
  uint32_t id_ = 0;
  uint32_t placement_ = 0;  // changes whenever the collider leaves its place in the simulation
  bool listening_ = false;
  bool registered_ = false;
  bool queued_ = false;
  bool shapeDirty_ = false;
  bool placed_ = false;
  bool placedAsTrigger_ = false;
};

}  // namespace rubble
