#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/TransformListener.h"
#include "platform/physics/ForceMode.h"

class btCollisionShape;
class btRigidBody;

namespace rubble {

class BodyMotionState;
class PhysicsWorld;

/// Puts its object under the physics: moved by gravity, forces and contacts, its pose written
/// back to the transform after each step. The colliders on its object and on its descendants
/// (down to the next rigid body) are its shape; without any it moves but touches nothing.
/// A kinematic body is not moved by the physics but follows its transform, pushing what it
/// meets. Writing the transform moves the body there; a body below a moving body is carried.
/// Changes of the kind, the mass or the shape take effect before the next step or ray cast.
class RigidBody final : public Component, private TransformListener {
  RUBBLE_COMPONENT(RigidBody)
public:
  RigidBody();
  ~RigidBody() override;

  /// Joins and leaves the simulation with the component and its object.
  void OnEnable() override;
  void OnDisable() override;

  /// The mass in kilograms (at least 1e-4).
  float Mass() const { return mass_; }
  void SetMass(float mass);
  /// Whether gravity pulls the body; a change takes effect at once.
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  /// Whether the body follows its transform instead of being moved by the physics.
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  /// How quickly the air slows the body's motion (and its spin): 0 for not at all; at 1 a
  /// coasting body keeps about a third of its speed after a second.
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float angularDrag);

  /// The velocity of the centre of mass in metres per second (a kinematic body's follows its moves).
  glm::vec3 Velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  /// The spin in radians per second about the world axes.
  glm::vec3 AngularVelocity() const;
  void SetAngularVelocity(const glm::vec3& angularVelocity);
  /// Pushes the body through its centre of mass (nothing for a kinematic body).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// Pushes the body as PhysicsWorld::AddExplosionForce would; whether the blast reached it.
  bool AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Impulse);
  /// The centre of mass in world space.
  glm::vec3 WorldCenterOfMass() const;

  /// Seconds the body must stay at rest (all but still) before it goes to sleep; 2 unless set.
  float SleepDelay() const { return sleepDelay_; }
  void SetSleepDelay(float seconds);
  /// The box around the body's solid shape in world space, as the simulation has it; false
  /// (and the box left alone) when it has no solid collider or is not in the simulation.
  bool WorldBounds(glm::vec3& low, glm::vec3& high);

  /// Whether the body rests, taken out of the simulation until something touches or moves it.
  bool IsSleeping() const;
  /// Wakes the body up (or puts it to rest at once, with no velocity).
  void WakeUp();
  void Sleep();

private:
  friend class PhysicsWorld;
  friend class BodyMotionState;

  void OnTransformChanged(Transform& transform) override;
  // Applies the fields to the Bullet body: damping, gravity, kind and mass.
  void ApplyDamping();
  void ApplyGravity();

  float mass_ = 1;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  float sleepDelay_ = 2;  // Bullet's own time for every body
  // Run-time state, kept current for dumps: written back after each step.
  glm::vec3 velocity_{0, 0, 0};
  glm::vec3 angularVelocity_{0, 0, 0};
  bool isSleeping_ = false;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<BodyMotionState> motion_;
  btRigidBody* body_ = nullptr;  // in the physics' pool while the body is in the simulation
  // The body's shape: one collider's own shape, or a compound over its children's.
  std::unique_ptr<btCollisionShape> shape_;
  std::vector<std::unique_ptr<btCollisionShape>> childShapes_;
  // Its solid colliders; those with a shape in the order of the compound's children (null
  // where one left since the last build); its triggers, each an object that follows the body.
  std::vector<Collider*> solids_;
  std::vector<Collider*> children_;
  std::vector<Collider*> triggers_;
  // The body's frame (its centre of mass and principal axes) in its object's frame.
  glm::vec3 massOffset_{0, 0, 0};
  glm::quat massRotation_{1, 0, 0, 0};
  glm::vec3 builtScale_{1, 1, 1};
  glm::vec3 inertia_{1, 1, 1};  // for the mass, about the principal axes
  // The velocities at the start of the step, for the relative velocity of contacts.
  glm::vec3 startVelocity_{0, 0, 0};
  glm::vec3 startAngularVelocity_{0, 0, 0};
  uint64_t syncedStep_ = 0;
  int32_t id_ = 0;
  bool registered_ = false;
  bool inWorld_ = false;
  bool queued_ = false;
  bool rebuild_ = false;
  bool kindChanged_ = false;
  bool compound_ = false;
  // The layers of its solid colliders as bits, and the layers it meets (Collider's filter).
  uint32_t layerBits_ = 1;
  uint32_t meetsMask_ = ~0u;
};

}  // namespace rubble
