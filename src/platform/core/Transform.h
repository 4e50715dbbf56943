#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/TransformListener.h"

namespace rubble {

/// Which frame a translation is given in.
enum class Space { Self, World };

/// Rotation from Euler angles in degrees, applied about z, then x, then y (roll, pitch, yaw).
glm::quat EulerDegrees(glm::vec3 degrees);
/// The Euler angles in degrees, in the same convention as EulerDegrees.
glm::vec3 ToEulerDegrees(const glm::quat& rotation);

/// Where a scene object is: its parent, its ordered children and its local position, rotation
/// and scale, from which the world pose follows. Every scene object has exactly one, as its
/// `transform` member; it is not in the object's component list. Forward is +z, up is +y.
class Transform final : public Component {
public:
  explicit Transform(SceneObject& owner);

  /// Local pose, relative to the parent (or the world for a root).
  const glm::vec3& LocalPosition() const { return localPosition_; }
  const glm::quat& LocalRotation() const { return localRotation_; }
  const glm::vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& position);
  void SetLocalRotation(const glm::quat& rotation);
  void SetLocalScale(const glm::vec3& scale);

  /// World pose.
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  /// The world scale, exact while no parent is both rotated and unevenly scaled.
  glm::vec3 LossyScale() const;
  void SetPosition(const glm::vec3& position);
  void SetRotation(const glm::quat& rotation);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  /// Matrices from local space to world space and back. The first is kept until the pose of
  /// this transform or an ancestor changes, so reading it every frame costs little.
  const glm::mat4& LocalToWorld() const;
  glm::mat4 WorldToLocal() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;

  /// The object's axes in world space.
  glm::vec3 Forward() const;
  glm::vec3 Up() const;
  glm::vec3 Right() const;

  /// Turns the object so that its forward axis points at `target` with its up axis toward
  /// `worldUp`. Does nothing when the target is at the object's position.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
  /// Moves the object by `delta`, given along its own axes (Space::Self) or the world's.
  void Translate(const glm::vec3& delta, Space space = Space::Self);
  /// Turns the object by Euler angles in degrees about its own axes.
  void Rotate(const glm::vec3& eulerDegrees);

  /// The parent's transform, or nullptr for a root.
  Transform* Parent() const { return parent_; }
  /// Moves the object under `parent` (nullptr: to the scene's roots). The world pose is kept
  /// unless `keepWorldPose` is false, in which case the local pose is kept.
  void SetParent(Transform* parent, bool keepWorldPose = true);
  /// Makes the object a root, keeping its world pose.
  void Detach() { SetParent(nullptr, true); }
  /// Moves the object to position `index` among its siblings.
  void SetSiblingIndex(std::size_t index);
  std::size_t SiblingIndex() const;

  const std::vector<Transform*>& Children() const { return children_; }
  std::size_t ChildCount() const { return children_.size(); }
  Transform& Child(std::size_t index) const { return *children_.at(index); }
  /// The descendant at a path of child names joined by '/', first match at each step.
  Transform* Find(std::string_view path) const;
  /// Whether this transform is `other` or lies below it.
  bool IsChildOf(const Transform& other) const;

  /// Set by every change of this transform or of an ancestor; cleared by whoever watches it.
  bool hasChanged = true;

  /// Adds or removes a listener told of every change of this transform's pose.
  void AddListener(TransformListener& listener);
  void RemoveListener(TransformListener& listener);
  /// Sets the world pose as a simulation's result: this transform and its descendants are
  /// marked changed, and only the descendants' listeners are told.
  void SetPoseFromSimulation(const glm::vec3& position, const glm::quat& rotation);

private:
  friend class World;
  void MarkChanged();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0, 0, 0};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1, 1, 1};
  TransformListener* listeners_ = nullptr;
  mutable glm::mat4 localToWorld_{1};
  mutable bool localToWorldValid_ = false;
};

}  // namespace rubble
