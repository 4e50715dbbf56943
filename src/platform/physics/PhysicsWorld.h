#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineService.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/physics/ContactPairTable.h"
#include "platform/physics/ForceMode.h"

class btCollisionDispatcher;
class btCollisionObject;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btEmptyShape;
class btConstraintSolverPoolMt;
class btTransform;

namespace rubble {

class Collider;
class PairFilter;
class RigidBody;
class RigidBodyPool;
class SceneObject;
class Transform;

/// What a ray cast hit: the point, the surface normal, the distance along the ray, the collider
/// (its object's tag is the hit's tag), and the transform that stands for the hit: the rigid
/// body's object when the collider belongs to one, else the collider's own object.
/// The layer ray casts pass through unless told otherwise: volumes that fill the sky over the
/// town (a field's pull, the UFO's boundaries) would otherwise catch every tap behind them.
inline constexpr int32_t kIgnoreRaycastLayer = 2;
/// The layers an ordinary ray cast sees: all but kIgnoreRaycastLayer.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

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
///
/// The scene leads: bodies and colliders join and leave with their components' OnEnable and
/// OnDisable; a write to a transform moves what lies on it; changes are brought in before the
/// next step or ray cast. After a step, the poses of moving bodies go back to their transforms,
/// then the contacts that began or ended go to the behaviours of both sides (and of the rigid
/// body's object when a collider lies below its body), each behaviour through the callback
/// boundary. A contact begins once per pair of colliders and ends when they part; switching a
/// collider off, destroying it or deactivating its object drops its contacts without a word.
/// Callbacks may change the scene while more of the step's contacts wait: one about a collider
/// that an earlier callback switched off (or whose object or body it deactivated) reaches
/// neither side, even if it was switched on again; a collider only marked for destruction still
/// exists until the frame ends, and hears and is heard as before. A collider switched on again
/// or whose object is reactivated meets what it already overlaps afresh in the next step.
///
/// An explosion pushes every rigid body that is not kinematic and whose solid shape's box lies
/// within its radius (static colliders, triggers and bodies without a solid collider are left
/// alone), once however many colliders the body has, waking it if it rests. The push is the
/// force at the centre falling off linearly to nothing at the radius, by the distance from the
/// centre to the nearest point of the body's box: a body the blast goes off inside gets all of
/// it. It points from a point `upwardsModifier` below the centre to the body's centre of mass
/// (straight up for a body at that point), so positive values throw the pieces upwards, and it
/// acts at the nearest point of the box, which sets them tumbling.
class PhysicsWorld final : public EngineService {
public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// One step of the simulation, then the step's contact callbacks.
  void FixedStep(float stepSeconds) override;

  /// The closest collider along a ray, triggers included, on one of `layers` (bits, as Collider
  /// layers; all but kIgnoreRaycastLayer by default); false when nothing is hit.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layers = kDefaultRaycastLayers);

  /// Pushes the dynamic bodies within `radius` of `centre` away from it (see above), only those
  /// on one of `layers` (bits, as Collider layers; every layer by default); how many it pushed.
  std::size_t AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0,
                                ForceMode mode = ForceMode::Impulse, uint32_t layers = ~0u);

  /// Gravity in world units per second squared (default (0, -9.81, 0)).
  glm::vec3 Gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& gravity);

  /// Brings the simulation in line with the scene now; it happens anyway before each step and
  /// each ray cast.
  void Sync();

  /// How many rigid bodies are in the simulation.
  std::size_t BodyCount() const { return bodyCount_; }
  /// How many Bullet objects are: bodies, static colliders and triggers.
  std::size_t SimulatedObjectCount() const;
  /// How many threads the steps run on (PhysicsThreads): the cores less one, at most 8, unless
  /// set. Only the step itself is spread over them; the contacts are handed out after it in the
  /// same order whatever the count, though the bodies' exact paths may differ a little with it.
  int ThreadCount() const { return threads_; }
  /// Steps on `count` threads from the next step on (clamped to what the machine can run).
  void SetThreadCount(int count);

  /// The real time, in seconds, that the simulation itself has taken over all steps so far:
  /// Bullet's step, with the poses it hands back to the transforms, and nothing of the bridge
  /// around it (bringing the scene in, contact delivery). What a frame takes beyond it is the
  /// engine's and the game's own. Two clock reads a step.
  double SimulationSeconds() const { return simulationSeconds_; }

private:
  friend class BodyMotionState;
  friend class Collider;
  friend class RigidBody;

  // A contact that began or ended in the last step, waiting to be delivered.
  struct ContactEvent {
    uint64_t key = 0;  // ContactPairTable::Key of the two colliders
    Handle a, b;
    uint32_t placementA = 0, placementB = 0;
    bool trigger = false;
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 1, 0};  // from b towards a
    glm::vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
  };

  // What the components tell.
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void QueueBody(RigidBody& body);
  void BodyMoved(RigidBody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void QueueCollider(Collider& collider);
  void ColliderChanged(Collider& collider);
  void ColliderMoved(Collider& collider);
  void WriteBack(RigidBody& body, const btTransform& pose);

  // Bringing the simulation in line with the scene.
  RigidBody* FindBody(const Collider& collider) const;
  /// Queues the colliders of `object` and of its children that have no body of their own.
  void ClaimColliders(SceneObject& object);
  void PlaceCollider(Collider& collider);
  void Attach(Collider& collider, RigidBody* body);
  void Detach(Collider& collider);
  void PlaceStatic(Collider& collider);
  void UpdateBody(RigidBody& body);
  void BuildBodyShape(RigidBody& body);
  void ApplyKind(RigidBody& body);
  void MoveBody(RigidBody& body, bool fresh);
  void MoveTriggers(RigidBody& body, const btTransform& pose);
  void TakeOut(RigidBody& body);
  void TakeOut(btCollisionObject& object);
  /// Takes a collider's own object out of the simulation and lets go of it and its shape.
  void DropObject(Collider& collider);
  void WakeAround(const btCollisionObject& object);
  /// Pushes one body in the simulation as AddExplosionForce does; whether the blast reached it.
  bool PushAway(RigidBody& body, float force, const glm::vec3& centre, float radius, float upwardsModifier,
                ForceMode mode);

  // After a step.
  void NoteSleepers();
  bool Quiet();
  void CollectContacts();
  void Deliver(const ContactEvent& event, bool enter);
  void DeliverSide(const ContactEvent& event, bool enter, bool sideA);
  bool Listens(Collider& collider);
  void DropPairs(Collider& collider);
  Collider* ColliderOf(const btCollisionObject& object, int child) const;
  const btCollisionObject* ObjectOf(const Collider& collider) const;
  glm::vec3 PointVelocity(const Collider& collider, const glm::vec3& point) const;

  glm::vec3 gravity_{0, -9.81f, 0};

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<PairFilter> pairFilter_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btConstraintSolverPoolMt> solver_;  // a solver for each thread's islands
  // The shapes and bodies outlive the world that refers to them.
  std::unique_ptr<btEmptyShape> emptyShape_;
  std::unique_ptr<RigidBodyPool> bodyPool_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;

  std::vector<Handle> pendingColliders_;
  std::vector<Handle> pendingBodies_;
  std::vector<Handle> awake_, awakeNext_;  // bodies written back in the last step, and this one
  std::vector<RigidBody*> kinematics_;
  std::vector<RigidBody*> blastBodies_;  // the bodies an explosion's query met
  ContactPairTable pairs_;
  std::vector<ContactEvent> enters_, exits_;
  RigidBody* writingBack_ = nullptr;
  uint64_t step_ = 0;
  int threads_ = 1;
  double simulationSeconds_ = 0;
  int32_t nextBodyId_ = 1;
  uint32_t nextColliderId_ = 1;
  std::size_t bodyCount_ = 0;
  bool syncing_ = false;
  // Whether the bridge changed the simulation since the last step, and whether a kinematic
  // body was awake in the last step: without either, a step in which no body moves leaves
  // every contact as it was.
  bool changed_ = true;
  bool kinematicAwake_ = false;
};

}  // namespace rubble
