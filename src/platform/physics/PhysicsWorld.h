#pragma once

#include <limits>

#include <glm/glm.hpp>

#include "platform/app/EngineService.h"
#include "platform/core/Ray.h"

namespace rubble {

class Collider;
class DebugLog;
class RigidBody;
class Transform;
class World;

/// What a ray cast hit: the point, the surface normal, the distance along the ray, the collider
/// (its object's tag is the hit's tag), and the transform that stands for the hit: the rigid
/// body's object when the collider belongs to one, else the collider's own object.
struct RaycastHit {
  glm::vec3 point{0, 0, 0};
  glm::vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;
  Transform* transform = nullptr;
};

/// Rigid-body physics on Bullet: the world of bodies and colliders of the running scene, stepped
/// once per fixed step, with its contacts handed to behaviours after each step.
class PhysicsWorld final : public EngineService {
public:
  PhysicsWorld(World& world, DebugLog& log);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of the simulation, then the step's contact callbacks.
  void FixedStep(float stepSeconds) override;

  /// The closest collider along a ray, triggers included; false when nothing is hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity());

  /// Gravity in world units per second squared (default (0, -9.81, 0)).
  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity) { gravity_ = gravity; }

private:
  World& world_;
  DebugLog& log_;
  glm::vec3 gravity_{0, -9.81f, 0};
};

}  // namespace rubble
