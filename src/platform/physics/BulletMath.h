#pragma once

// Conversions between the engine's glm values and Bullet's.

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rubble {

/// A glm vector as Bullet's.
inline btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
/// A glm rotation as Bullet's.
inline btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
/// A pose as Bullet's transform.
inline btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
/// A Bullet vector as glm's.
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
/// A Bullet rotation as glm's.
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace rubble
