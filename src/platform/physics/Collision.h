#pragma once

#include <glm/glm.hpp>

namespace rubble {

class Collider;
class RigidBody;
class SceneObject;

/// What a behaviour hears of a solid contact that began (OnCollisionEnter), seen from its side.
struct Collision {
  /// The other side's collider, the rigid body it belongs to (or null), and its object.
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;
  SceneObject* object = nullptr;
  /// The deepest contact point in world space, and the contact normal there, pointing from the
  /// other side towards this one.
  glm::vec3 point{0, 0, 0};
  glm::vec3 normal{0, 1, 0};
  /// The other side's velocity minus this side's at the contact point, as they came together
  /// (at the start of the step): its length is the speed of the impact.
  glm::vec3 relativeVelocity{0, 0, 0};
};

}  // namespace rubble
