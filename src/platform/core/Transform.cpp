/*
 * Derives world-space poses and matrices from a transform's local position, rotation and scale by
 * walking up the parent links. Local setters store the value, world setters first convert it into
 * the parent's frame, and both then run MarkChanged, which drops the cached matrices of the
 * subtree and tells the listeners. The next LocalToWorld rebuilds the matrix on demand from the
 * parent's. A simulation's pose goes a separate way that skips the transform's own listeners.
 * Changes of parent or sibling order go to the World, which also keeps the lists of roots.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace rubble {

glm::quat EulerDegrees(glm::vec3 degrees) {
  const glm::vec3 r = glm::radians(degrees);
  // The rightmost factor turns a vector first, so the order is z, x, y. For (90, 0, 0) the forward
  // axis +z ends up at -y: a positive x angle looks down.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 ToEulerDegrees(const glm::quat& rotation) {
  // The inverse of EulerDegrees: the matrix is Ry * Rx * Rz (glm indexes column, then row).
  const glm::mat3 m = glm::mat3_cast(rotation);
  // m[2][1] is minus the sine of the x angle; rounding can take it just past 1, where asin would
  // return NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sinX);
  float y, z;
  // Near 90 degrees of x (from about 89.7), y and z turn about the same axis and cannot be told
  // apart: z becomes 0 and y carries the whole turn.
  if (std::abs(sinX) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return glm::degrees(glm::vec3(x, y, z));
}

Transform::Transform(SceneObject& owner) { owner_ = &owner; }

void Transform::SetLocalPosition(const glm::vec3& position) {
  localPosition_ = position;
  MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& rotation) {
  localRotation_ = glm::normalize(rotation);
  MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& scale) {
  localScale_ = scale;
  MarkChanged();
}

glm::vec3 Transform::Position() const {
  if (!parent_) return localPosition_;
  return glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition_, 1));
}

glm::quat Transform::Rotation() const {
  if (!parent_) return localRotation_;
  return parent_->Rotation() * localRotation_;
}

glm::vec3 Transform::LossyScale() const {
  if (!parent_) return localScale_;
  return parent_->LossyScale() * localScale_;
}

void Transform::SetPosition(const glm::vec3& position) {
  // The inverse matrix undoes the parent's scale too: under an unrotated parent at (10, 0, 0) with
  // scale 2, world (14, 0, 0) becomes local (2, 0, 0). A zero scale in the chain has no inverse.
  localPosition_ = parent_ ? glm::vec3(parent_->WorldToLocal() * glm::vec4(position, 1)) : position;
  MarkChanged();
}

void Transform::SetRotation(const glm::quat& rotation) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * rotation : rotation);
  MarkChanged();
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

const glm::mat4& Transform::LocalToWorld() const {
  if (!localToWorldValid_) {
    glm::mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns of the rotation gives rotation times scale, so scale acts first, along
    // the local axes, and the translation last.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = glm::vec4(localPosition_, 1);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    localToWorldValid_ = true;
  }
  return localToWorld_;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorld() * glm::vec4(local, 1));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocal() * glm::vec4(world, 1));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 offset = target - Position();
  const float distance = glm::length(offset);
  if (distance < 1e-6f) return;
  const glm::vec3 forward = offset / distance;
  glm::vec3 up = worldUp;
  // Looking straight along the up axis leaves the roll undefined; pick another up.
  if (glm::length(glm::cross(forward, up)) < 1e-6f) up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  SetRotation(glm::quatLookAtLH(forward, up));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerDegrees(eulerDegrees)); }

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
  owner_->GetWorld().SetParent(*owner_, parent ? &parent->Owner() : nullptr, keepWorldPose);
}

void Transform::SetSiblingIndex(std::size_t index) { owner_->GetWorld().SetSiblingIndex(*owner_, index); }

std::size_t Transform::SiblingIndex() const { return owner_->GetWorld().SiblingIndex(*owner_); }

// Follows the first child of each name without going back, unlike World::FindPath. An empty path
// gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const Transform* child : at->children_)
      if (child->Owner().Name() == name) {
        next = child;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* at = this; at; at = at->parent_)
    if (at == &other) return true;
  return false;
}

void Transform::MarkChanged() {
  hasChanged = true;
  // The matrix is dropped before the listeners run, so one that reads the pose gets the new one.
  localToWorldValid_ = false;
  for (TransformListener* listener = listeners_; listener; listener = listener->nextListener_)
    listener->OnTransformChanged(*this);
  for (Transform* child : children_) child->MarkChanged();
}

void Transform::AddListener(TransformListener& listener) {
  // A listener has one link field, so it can stand in one chain only, and once; a second entry
  // would cut or loop the list.
  for (TransformListener* each = listeners_; each; each = each->nextListener_)
    if (each == &listener) return;
  listener.nextListener_ = listeners_;
  listeners_ = &listener;
}

void Transform::RemoveListener(TransformListener& listener) {
  for (TransformListener** link = &listeners_; *link; link = &(*link)->nextListener_) {
    if (*link != &listener) continue;
    *link = listener.nextListener_;
    listener.nextListener_ = nullptr;
    return;
  }
}

void Transform::SetPoseFromSimulation(const glm::vec3& position, const glm::quat& rotation) {
  if (parent_) {
    localPosition_ = glm::vec3(parent_->WorldToLocal() * glm::vec4(position, 1));
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * rotation);
  } else {
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
  }
  // This transform's own listeners are skipped, so the simulation is not told of its own result;
  // the children moved along and take the full MarkChanged.
  hasChanged = true;
  localToWorldValid_ = false;
  for (Transform* child : children_) child->MarkChanged();
}

}  // namespace rubble
