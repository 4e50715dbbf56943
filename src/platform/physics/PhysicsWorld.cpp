#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorldMt.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/CallbackBoundary.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BodyMotionState.h"
#include "platform/physics/BodyWaker.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/DynamicBodyCollector.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/PairFilter.h"
#include "platform/physics/PhysicsThreads.h"
#include "platform/physics/ThreadedDispatcher.h"
#include "platform/physics/TriggerOverlap.h"
#include "platform/physics/RayHitCollector.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/RigidBodyPool.h"

namespace rubble {
namespace {

// A contact begins when the two sides touch or overlap. Once begun it lasts as long as Bullet
// keeps contact points for the pair, which it drops a little beyond touching: no flicker.
constexpr float kTouchDistance = 0.0f;
// How far beyond an object's box resting bodies are woken when it moves or leaves.
constexpr float kWakeMargin = 0.05f;
// The awake bodies from which a step is shared out over the threads: below it, waking the
// threads for a few bodies costs more than it saves.
constexpr int kThreadedFrom = 128;
// The manifolds and pair tests Bullet keeps in its pools before it takes them from the heap: a
// whole town collapsing (2,000 pieces in piles) stays within them.
constexpr int kContactPool = 16384;

template <class T>
T* Resolve(Handle handle) {
  return static_cast<T*>(HandleTable::Instance().Resolve(handle));
}

// The pose of a collider's object in its body's frame, from the local poses between them, so
// that it stays exactly the same however the body moves.
void PoseInBody(const Transform& transform, const Transform& body, glm::vec3& position, glm::quat& rotation) {
  if (&transform == &body) {
    position = glm::vec3(0);
    rotation = glm::quat(1, 0, 0, 0);
    return;
  }
  position = transform.LocalPosition();
  rotation = transform.LocalRotation();
  const Transform* at = transform.Parent();
  for (; at && at != &body; at = at->Parent()) {
    position = at->LocalPosition() + at->LocalRotation() * (at->LocalScale() * position);
    rotation = at->LocalRotation() * rotation;
  }
  position *= body.LossyScale();
}

std::unique_ptr<btCollisionObject> MakeObject(Collider& collider, btCollisionShape& shape, const btTransform& pose,
                                              int flags, int bodyId) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(&shape);
  object->setWorldTransform(pose);
  object->setInterpolationWorldTransform(pose);
  object->setUserPointer(&collider);
  object->setUserIndex(flags);
  object->setUserIndex2(bodyId);
  int bulletFlags = (flags & kBodyObject) ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (flags & kTriggerObject) bulletFlags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(bulletFlags);
  // A static object rests for good; a body's trigger follows the body and is checked every step.
  object->forceActivationState((flags & kBodyObject) ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  return object;
}

std::unique_ptr<btDefaultCollisionConfiguration> MakeConfiguration() {
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPool;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPool;
  return std::make_unique<btDefaultCollisionConfiguration>(pools);
}

// The dispatcher that tests the pairs on the physics threads. Bullet's threaded classes ask for
// the scheduler as they are made, so there must be one by then.
std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration& configuration) {
  PhysicsThreads::Ready();
  return std::make_unique<ThreadedDispatcher>(&configuration);
}

}  // namespace

PhysicsWorld::PhysicsWorld()
    : configuration_(MakeConfiguration()),
      dispatcher_(MakeDispatcher(*configuration_)),
      pairFilter_(std::make_unique<PairFilter>()),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btConstraintSolverPoolMt>(PhysicsThreads::MaxCount())),
      emptyShape_(std::make_unique<btEmptyShape>()),
      bodyPool_(std::make_unique<RigidBodyPool>()),
      dynamics_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), nullptr,
                                                configuration_.get())) {
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
  dispatcher_->setNearCallback(&TriggerOverlap::NearCallback);
  dynamics_->setGravity(ToBullet(gravity_));
  // Only active objects' boxes need refreshing each step: the bridge refreshes the others'
  // when it moves them.
  dynamics_->setForceUpdateAllAabbs(false);
  // Poses go back to the transforms as they are at the end of the step, not a step behind.
  dynamics_->setLatencyMotionStateInterpolation(false);
  pendingColliders_.reserve(256);
  pendingBodies_.reserve(256);
  awake_.reserve(1024);
  awakeNext_.reserve(1024);
  enters_.reserve(64);
  exits_.reserve(64);
  blastBodies_.reserve(256);
  threads_ = PhysicsThreads::DefaultCount();
}

void PhysicsWorld::SetThreadCount(int count) { threads_ = std::clamp(count, 1, PhysicsThreads::MaxCount()); }

PhysicsWorld::~PhysicsWorld() = default;

std::size_t PhysicsWorld::SimulatedObjectCount() const {
  return static_cast<std::size_t>(dynamics_->getNumCollisionObjects());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  changed_ = true;
  gravity_ = gravity;
  dynamics_->setGravity(ToBullet(gravity));
  btCollisionObjectArray& objects = dynamics_->getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    if (!(objects[i]->getUserIndex() & kRigidBodyObject)) continue;
    static_cast<RigidBody*>(objects[i]->getUserPointer())->ApplyGravity();
    objects[i]->activate();
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void PhysicsWorld::FixedStep(float stepSeconds) {
  Sync();
  ++step_;
  const int awake = static_cast<DynamicsWorld&>(*dynamics_).AwakeBodies();
  // With every body asleep and nothing brought in or moved by the bridge, Bullet's step would
  // change nothing: the rubble of a settled town costs nothing.
  if (awake > 0 || changed_) {
    // A few bodies awake are quicker stepped on one thread than shared out. The scheduler is the
    // process's: another world may have stepped on another count.
    PhysicsThreads::Use(awake >= kThreadedFrom ? threads_ : 1);
    const auto started = std::chrono::steady_clock::now();
    dynamics_->stepSimulation(stepSeconds, 1, stepSeconds);
    simulationSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  } else {
    // The broadphase sorts what has stopped moving into its tree of fixed boxes a little each
    // step; it goes on doing so, or what stood still while the world slept would stay among
    // the moving boxes when the world wakes.
    dynamics_->computeOverlappingPairs();
  }
  const bool quiet = Quiet();
  NoteSleepers();
  if (quiet) return;
  CollectContacts();
  for (const ContactEvent& event : exits_) Deliver(event, false);
  for (const ContactEvent& event : enters_) Deliver(event, true);
}

void PhysicsWorld::Sync() {
  if (syncing_) return;
  syncing_ = true;
  if (!pendingColliders_.empty() || !pendingBodies_.empty()) changed_ = true;
  // Colliders first: placing them marks the bodies they join or leave.
  for (std::size_t i = 0; i < pendingColliders_.size(); ++i) {
    Collider* collider = Resolve<Collider>(pendingColliders_[i]);
    if (!collider || !collider->queued_) continue;
    collider->queued_ = false;
    if (collider->registered_) PlaceCollider(*collider);
  }
  pendingColliders_.clear();
  for (std::size_t i = 0; i < pendingBodies_.size(); ++i) {
    RigidBody* body = Resolve<RigidBody>(pendingBodies_[i]);
    if (!body || !body->queued_) continue;
    body->queued_ = false;
    if (body->registered_) UpdateBody(*body);
  }
  pendingBodies_.clear();
  syncing_ = false;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layers) {
  Sync();
  const float length = glm::length(ray.direction);
  if (!(length > 0) || !(maxDistance > 0) || dynamics_->getNumCollisionObjects() == 0) return false;
  const glm::vec3 direction = ray.direction / length;

  // An unlimited ray ends where it leaves the box around everything, so its length (and with
  // it the precision of the hit) stays at the scale of the scene.
  btVector3 boundsMin, boundsMax;
  broadphase_->getBroadphaseAabb(boundsMin, boundsMax);
  float enter = 0, leave = maxDistance;
  for (int axis = 0; axis < 3; ++axis) {
    const float origin = ray.origin[axis], along = direction[axis];
    const float low = boundsMin[axis] - 1.0f, high = boundsMax[axis] + 1.0f;
    if (std::abs(along) < 1e-12f) {
      if (origin < low || origin > high) return false;
      continue;
    }
    float near = (low - origin) / along, far = (high - origin) / along;
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
  }
  if (enter > leave) return false;

  const btVector3 from = ToBullet(ray.origin), to = ToBullet(ray.origin + direction * leave);
  RayHitCollector collector(from, to, layers);
  dynamics_->rayTest(from, to, collector);
  if (!collector.hasHit()) return false;
  const btCollisionObject& object = *collector.m_collisionObject;
  Collider* collider = ColliderOf(object, (object.getUserIndex() & kCompoundObject) ? collector.childIndex : 0);
  if (!collider) return false;
  hit.point = ToGlm(collector.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(collector.m_hitNormalWorld));
  hit.distance = collector.m_closestHitFraction * leave;
  hit.collider = collider;
  hit.rigidBody = collider->body_;
  hit.transform = collider->body_ ? &collider->body_->OwnerTransform() : &collider->OwnerTransform();
  return true;
}

std::size_t PhysicsWorld::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                            ForceMode mode, uint32_t layers) {
  Sync();
  if (!(radius > 0) || force == 0) return 0;
  // One broadphase query for the sphere's box; the bodies it meets are pushed after it, so
  // that nothing changes under the walk.
  blastBodies_.clear();
  DynamicBodyCollector collector(blastBodies_);
  const btVector3 reach(radius, radius, radius);
  broadphase_->aabbTest(ToBullet(centre) - reach, ToBullet(centre) + reach, collector);
  std::size_t pushed = 0;
  for (RigidBody* body : blastBodies_)
    if ((body->layerBits_ & layers) && PushAway(*body, force, centre, radius, upwardsModifier, mode)) ++pushed;
  blastBodies_.clear();
  return pushed;
}

bool PhysicsWorld::PushAway(RigidBody& body, float force, const glm::vec3& centre, float radius, float upwardsModifier,
                            ForceMode mode) {
  if (!body.inWorld_ || body.isKinematic_ || body.children_.empty() || !(radius > 0) || force == 0) return false;
  btRigidBody& bullet = *body.body_;
  // The shape's own box: the broadphase's is grown for contacts and the coming motion.
  btVector3 low, high;
  bullet.getCollisionShape()->getAabb(bullet.getWorldTransform(), low, high);
  const glm::vec3 nearest = glm::clamp(centre, ToGlm(low), ToGlm(high));
  const float distance = glm::length(nearest - centre);
  if (!(distance < radius)) return false;
  const float magnitude = force * (1 - distance / radius);

  const glm::vec3 centreOfMass = ToGlm(bullet.getCenterOfMassPosition());
  const glm::vec3 away = centreOfMass - (centre - glm::vec3(0, upwardsModifier, 0));
  const float length = glm::length(away);
  const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0, 1, 0);
  const btVector3 push = ToBullet(direction * magnitude);
  const btVector3 arm = ToBullet(nearest - centreOfMass);
  switch (mode) {
    case ForceMode::Force: bullet.applyForce(push, arm); break;
    case ForceMode::Acceleration: bullet.applyForce(push * body.mass_, arm); break;
    case ForceMode::Impulse: bullet.applyImpulse(push, arm); break;
    case ForceMode::VelocityChange: bullet.applyImpulse(push * body.mass_, arm); break;
  }
  bullet.activate(true);
  body.isSleeping_ = false;
  body.velocity_ = ToGlm(bullet.getLinearVelocity());
  body.angularVelocity_ = ToGlm(bullet.getAngularVelocity());
  return true;
}

// ---------------------------------------------------------------------------------------------
// What the components tell

void PhysicsWorld::AddBody(RigidBody& body) {
  body.registered_ = true;
  body.id_ = nextBodyId_;
  nextBodyId_ = nextBodyId_ == INT32_MAX ? 1 : nextBodyId_ + 1;
  const Transform& transform = body.OwnerTransform();
  body.motion_ = std::make_unique<BodyMotionState>(*this, body);
  body.motion_->pose_ = ToBullet(transform.Position(), transform.Rotation());
  const btRigidBody::btRigidBodyConstructionInfo info(body.mass_, body.motion_.get(), emptyShape_.get(),
                                                      btVector3(1, 1, 1) * (0.1f * body.mass_));
  body.body_ = bodyPool_->Make(info);
  body.body_->setUserPointer(&body);
  body.body_->setUserIndex2(body.id_);
  // Each body's gravity is its own, so that switching it takes effect at once.
  body.body_->setFlags(body.body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.body_->setLinearVelocity(ToBullet(body.velocity_));
  body.body_->setAngularVelocity(ToBullet(body.angularVelocity_));
  body.ApplyDamping();
  // Its kind (flags, mass, gravity) is applied when it first enters the simulation.
  body.rebuild_ = true;
  body.kindChanged_ = true;
  QueueBody(body);
  body.OwnerTransform().AddListener(body);
  ClaimColliders(body.Owner());
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  changed_ = true;
  std::erase(kinematics_, &body);
  body.registered_ = false;
  body.queued_ = false;
  body.OwnerTransform().RemoveListener(body);
  if (!body.body_) return;
  body.velocity_ = ToGlm(body.body_->getLinearVelocity());
  body.angularVelocity_ = ToGlm(body.body_->getAngularVelocity());
  if (body.inWorld_) TakeOut(body);
  // Its colliders go to the next body up, or become static, unless they are leaving too.
  for (std::vector<Collider*>* list : {&body.solids_, &body.triggers_}) {
    for (Collider* collider : *list) {
      if (!collider) continue;
      DropPairs(*collider);
      DropObject(*collider);
      collider->body_ = nullptr;
      collider->placed_ = false;
      ++collider->placement_;
      if (collider->registered_) QueueCollider(*collider);
    }
  }
  body.solids_.clear();
  body.children_.clear();
  body.triggers_.clear();
  bodyPool_->Release(body.body_);
  body.body_ = nullptr;
  body.shape_.reset();
  body.childShapes_.clear();
  body.motion_.reset();
}

void PhysicsWorld::QueueBody(RigidBody& body) {
  if (body.queued_) return;
  body.queued_ = true;
  pendingBodies_.push_back(body.GetHandle());
}

void PhysicsWorld::BodyMoved(RigidBody& body) {
  if (!body.registered_) return;
  QueueBody(body);
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.registered_ = true;
  if (collider.id_ == 0) {
    collider.id_ = nextColliderId_;
    nextColliderId_ = nextColliderId_ == UINT32_MAX ? 1 : nextColliderId_ + 1;
  }
  collider.listenVersion_ = UINT32_MAX;
  collider.OwnerTransform().AddListener(collider);
  QueueCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  collider.registered_ = false;
  collider.queued_ = false;
  collider.OwnerTransform().RemoveListener(collider);
  Detach(collider);
}

void PhysicsWorld::QueueCollider(Collider& collider) {
  if (collider.queued_) return;
  collider.queued_ = true;
  pendingColliders_.push_back(collider.GetHandle());
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
  collider.shapeDirty_ = true;
  QueueCollider(collider);
}

void PhysicsWorld::ColliderMoved(Collider& collider) {
  // A body's own colliders move with it when its pose is written back.
  if (writingBack_ && collider.body_ == writingBack_) return;
  QueueCollider(collider);
}

void PhysicsWorld::WriteBack(RigidBody& body, const btTransform& pose) {
  const glm::quat rotation = ToGlm(pose.getRotation()) * glm::inverse(body.massRotation_);
  const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * body.massOffset_;
  writingBack_ = &body;
  body.OwnerTransform().SetPoseFromSimulation(position, rotation);
  writingBack_ = nullptr;
  body.startVelocity_ = body.velocity_;
  body.startAngularVelocity_ = body.angularVelocity_;
  body.velocity_ = ToGlm(body.body_->getLinearVelocity());
  body.angularVelocity_ = ToGlm(body.body_->getAngularVelocity());
  body.isSleeping_ = false;
  if (body.syncedStep_ != step_) {
    body.syncedStep_ = step_;
    awakeNext_.push_back(body.GetHandle());
  }
  if (!body.triggers_.empty()) MoveTriggers(body, pose);
}

// ---------------------------------------------------------------------------------------------
// Bringing the simulation in line with the scene

RigidBody* PhysicsWorld::FindBody(const Collider& collider) const {
  for (const Transform* at = &collider.OwnerTransform(); at; at = at->Parent())
    for (const auto& component : at->Owner().Components())
      if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->registered_) return body;
  return nullptr;
}

void PhysicsWorld::ClaimColliders(SceneObject& object) {
  for (const auto& component : object.Components())
    if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && collider->registered_)
      QueueCollider(*collider);
  for (Transform* child : object.transform.Children()) {
    bool ownBody = false;
    for (const auto& component : child->Owner().Components())
      if (auto* other = dynamic_cast<RigidBody*>(component.get()); other && other->registered_) ownBody = true;
    if (!ownBody) ClaimColliders(child->Owner());
  }
}

void PhysicsWorld::PlaceCollider(Collider& collider) {
  RigidBody* body = FindBody(collider);
  const bool sameRole =
      collider.placed_ && collider.body_ == body && collider.placedAsTrigger_ == collider.isTrigger_;
  if (!sameRole) {
    Detach(collider);
    Attach(collider, body);
  } else if (body) {
    glm::vec3 position;
    glm::quat rotation;
    PoseInBody(collider.OwnerTransform(), body->OwnerTransform(), position, rotation);
    if (collider.shapeDirty_ || position != collider.builtPosition_ || rotation != collider.builtRotation_ ||
        collider.OwnerTransform().LossyScale() != collider.builtScale_) {
      body->rebuild_ = true;
      QueueBody(*body);
    }
  } else {
    const Transform& transform = collider.OwnerTransform();
    if (collider.shapeDirty_ || transform.LossyScale() != collider.builtScale_) {
      // The same place with a new shape: its contacts go on.
      DropObject(collider);
      PlaceStatic(collider);
    } else {
      const glm::vec3 position = transform.Position();
      const glm::quat rotation = transform.Rotation();
      if (position != collider.builtPosition_ || rotation != collider.builtRotation_) {
        collider.builtPosition_ = position;
        collider.builtRotation_ = rotation;
        if (btCollisionObject* object = collider.object_.get()) {
          WakeAround(*object);
          object->setWorldTransform(ToBullet(position, rotation) *
                                    ToBullet(collider.shapeOffset_, collider.shapeRotation_));
          dynamics_->updateSingleAabb(object);
          WakeAround(*object);
        }
      }
    }
  }
  collider.shapeDirty_ = false;
}

void PhysicsWorld::Attach(Collider& collider, RigidBody* body) {
  collider.body_ = body;
  collider.placed_ = true;
  collider.placedAsTrigger_ = collider.isTrigger_;
  if (!body) {
    PlaceStatic(collider);
    return;
  }
  (collider.isTrigger_ ? body->triggers_ : body->solids_).push_back(&collider);
  body->rebuild_ = true;
  QueueBody(*body);
}

void PhysicsWorld::Detach(Collider& collider) {
  if (!collider.placed_) return;
  changed_ = true;
  DropPairs(collider);
  DropObject(collider);
  if (RigidBody* body = collider.body_) {
    std::replace(body->solids_.begin(), body->solids_.end(), &collider, static_cast<Collider*>(nullptr));
    std::replace(body->children_.begin(), body->children_.end(), &collider, static_cast<Collider*>(nullptr));
    std::erase(body->triggers_, &collider);
    if (body->registered_) {
      body->rebuild_ = true;
      QueueBody(*body);
    }
  }
  collider.body_ = nullptr;
  collider.placed_ = false;
  ++collider.placement_;
}

void PhysicsWorld::PlaceStatic(Collider& collider) {
  const Transform& transform = collider.OwnerTransform();
  collider.builtPosition_ = transform.Position();
  collider.builtRotation_ = transform.Rotation();
  collider.builtScale_ = transform.LossyScale();
  ColliderShape made = collider.MakeShape(collider.builtScale_, collider.isTrigger_);
  if (!made.shape) return;
  collider.shape_ = std::move(made.shape);
  collider.shapeOffset_ = collider.center_ * collider.builtScale_ + made.offset;
  collider.shapeRotation_ = glm::quat(1, 0, 0, 0);
  const btTransform pose = ToBullet(collider.builtPosition_, collider.builtRotation_) *
                           ToBullet(collider.shapeOffset_, collider.shapeRotation_);
  collider.object_ = MakeObject(collider, *collider.shape_, pose, collider.isTrigger_ ? kTriggerObject : 0, 0);
  dynamics_->addCollisionObject(collider.object_.get(), static_cast<int>(collider.LayerBit()),
                                static_cast<int>(collider.MeetsMask()));
  WakeAround(*collider.object_);
}

void PhysicsWorld::UpdateBody(RigidBody& body) {
  if (body.kindChanged_) body.rebuild_ = true;
  if (!body.rebuild_ && body.OwnerTransform().LossyScale() != body.builtScale_) body.rebuild_ = true;
  const bool fresh = body.rebuild_ || !body.inWorld_;
  if (fresh && body.inWorld_) TakeOut(body);
  if (body.rebuild_) {
    BuildBodyShape(body);
    ApplyKind(body);
  }
  MoveBody(body, fresh);
  if (!body.inWorld_) {
    dynamics_->addRigidBody(body.body_, static_cast<int>(body.layerBits_), static_cast<int>(body.meetsMask_));
    body.inWorld_ = true;
    ++bodyCount_;
    for (Collider* trigger : body.triggers_)
      if (trigger->object_ && !trigger->object_->getBroadphaseHandle())
        dynamics_->addCollisionObject(trigger->object_.get(), static_cast<int>(trigger->LayerBit()),
                                      static_cast<int>(trigger->MeetsMask()));
  }
  body.rebuild_ = false;
  body.kindChanged_ = false;
}

void PhysicsWorld::BuildBodyShape(RigidBody& body) {
  // The body is out of the world here, so nothing refers to its old shapes any more.
  std::erase(body.solids_, nullptr);
  body.body_->setCollisionShape(emptyShape_.get());
  body.shape_.reset();
  body.childShapes_.clear();
  body.children_.clear();
  const Transform& bodyTransform = body.OwnerTransform();
  body.builtScale_ = bodyTransform.LossyScale();

  // Each collider's shape, and where it sits in the object's frame.
  auto place = [&](Collider& collider, btTransform& local) {
    const Transform& transform = collider.OwnerTransform();
    PoseInBody(transform, bodyTransform, collider.builtPosition_, collider.builtRotation_);
    collider.builtScale_ = transform.LossyScale();
    ColliderShape made = collider.MakeShape(collider.builtScale_, true);
    if (made.shape)
      local = ToBullet(collider.builtPosition_ +
                           collider.builtRotation_ * (collider.center_ * collider.builtScale_ + made.offset),
                       collider.builtRotation_);
    return made;
  };
  std::vector<btTransform> locals;
  std::vector<btScalar> volumes;
  for (Collider* collider : body.solids_) {
    btTransform local;
    ColliderShape made = place(*collider, local);
    if (!made.shape) continue;
    body.children_.push_back(collider);
    body.childShapes_.push_back(std::move(made.shape));
    locals.push_back(local);
    volumes.push_back(std::max(made.volume, 1e-9f));
  }

  // On its solids' layers, ignoring what all of them ignore.
  body.layerBits_ = body.children_.empty() ? 1u : 0u;
  body.meetsMask_ = body.children_.empty() ? ~0u : 0u;
  for (Collider* collider : body.children_) {
    body.layerBits_ |= collider->LayerBit();
    body.meetsMask_ |= collider->MeetsMask();
  }

  btTransform frame = btTransform::getIdentity();
  btVector3 inertia(1, 1, 1);
  body.compound_ = body.children_.size() > 1;
  if (body.children_.empty()) {
    inertia *= 0.1f * body.mass_;
  } else if (!body.compound_) {
    frame = locals[0];
    body.childShapes_[0]->calculateLocalInertia(body.mass_, inertia);
    body.body_->setCollisionShape(body.childShapes_[0].get());
  } else {
    // The body turns about its centre of mass, on its principal axes, with the mass shared by volume.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(locals.size()));
    btScalar total = 0;
    for (const btScalar volume : volumes) total += volume;
    std::vector<btScalar> masses;
    for (std::size_t i = 0; i < locals.size(); ++i) {
      compound->addChildShape(locals[i], body.childShapes_[i].get());
      masses.push_back(body.mass_ * volumes[i] / total);
    }
    compound->calculatePrincipalAxisTransform(masses.data(), frame, inertia);
    const btTransform toFrame = frame.inverse();
    for (std::size_t i = 0; i < locals.size(); ++i)
      compound->updateChildTransform(static_cast<int>(i), toFrame * locals[i], false);
    compound->recalculateLocalAabb();
    body.shape_ = std::move(compound);
    body.body_->setCollisionShape(body.shape_.get());
  }
  body.massOffset_ = ToGlm(frame.getOrigin());
  body.massRotation_ = ToGlm(frame.getRotation());
  body.inertia_ = ToGlm(inertia);

  // Triggers are objects of their own (Bullet cannot keep one child of a body from pushing).
  const btTransform toFrame = frame.inverse();
  const int triggerFlags = kTriggerObject | kBodyObject | (body.isKinematic_ ? 0 : kDynamicObject);
  for (Collider* trigger : body.triggers_) {
    DropObject(*trigger);
    btTransform local;
    ColliderShape made = place(*trigger, local);
    if (!made.shape) continue;
    const btTransform inFrame = toFrame * local;
    trigger->shapeOffset_ = ToGlm(inFrame.getOrigin());
    trigger->shapeRotation_ = ToGlm(inFrame.getRotation());
    trigger->shape_ = std::move(made.shape);
    trigger->object_ = MakeObject(*trigger, *trigger->shape_, btTransform::getIdentity(), triggerFlags, body.id_);
  }
}

void PhysicsWorld::ApplyKind(RigidBody& body) {
  btRigidBody& bullet = *body.body_;
  const int flags = bullet.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (body.isKinematic_) {
    // Bullet marks a massless body static; a kinematic one must stay among the moving ones.
    bullet.setMassProps(0, btVector3(0, 0, 0));
    bullet.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    bullet.setLinearVelocity(btVector3(0, 0, 0));
    bullet.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    bullet.setMassProps(body.mass_, ToBullet(body.inertia_));
    bullet.setCollisionFlags(flags);
  }
  bullet.updateInertiaTensor();
  std::erase(kinematics_, &body);
  if (body.isKinematic_) kinematics_.push_back(&body);
  bullet.setUserIndex(kBodyObject | kRigidBodyObject | (body.isKinematic_ ? 0 : kDynamicObject) |
                      (body.compound_ ? kCompoundObject : 0));
  body.ApplyGravity();
}

void PhysicsWorld::MoveBody(RigidBody& body, bool fresh) {
  const Transform& transform = body.OwnerTransform();
  const btTransform pose =
      ToBullet(transform.Position(), transform.Rotation()) * ToBullet(body.massOffset_, body.massRotation_);
  btRigidBody& bullet = *body.body_;
  if (!fresh) WakeAround(bullet);
  body.motion_->pose_ = pose;
  bullet.setWorldTransform(pose);
  // A kinematic body keeps where it was at the last step, from which Bullet turns the move into
  // its velocity over the next step; anything else is put there at rest.
  if (fresh || !body.isKinematic_) {
    bullet.setInterpolationWorldTransform(pose);
    bullet.updateInertiaTensor();
  }
  bullet.activate(true);
  if (body.inWorld_) dynamics_->updateSingleAabb(&bullet);
  MoveTriggers(body, pose);
}

void PhysicsWorld::MoveTriggers(RigidBody& body, const btTransform& pose) {
  for (Collider* trigger : body.triggers_) {
    btCollisionObject* object = trigger->object_.get();
    if (!object) continue;
    object->setWorldTransform(pose * ToBullet(trigger->shapeOffset_, trigger->shapeRotation_));
    if (object->getBroadphaseHandle()) dynamics_->updateSingleAabb(object);
  }
}

void PhysicsWorld::TakeOut(RigidBody& body) {
  WakeAround(*body.body_);
  dynamics_->removeRigidBody(body.body_);
  body.inWorld_ = false;
  --bodyCount_;
  for (Collider* trigger : body.triggers_)
    if (trigger->object_) TakeOut(*trigger->object_);
}

void PhysicsWorld::DropObject(Collider& collider) {
  if (collider.object_) TakeOut(*collider.object_);
  collider.object_.reset();
  collider.shape_.reset();
}

void PhysicsWorld::TakeOut(btCollisionObject& object) {
  if (!object.getBroadphaseHandle()) return;
  WakeAround(object);
  dynamics_->removeCollisionObject(&object);
}

void PhysicsWorld::WakeAround(const btCollisionObject& object) {
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  BodyWaker waker;
  broadphase_->aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, waker);
}

// ---------------------------------------------------------------------------------------------
// After a step

bool PhysicsWorld::Quiet() {
  // A body that went to rest in this step still moved in it: the last step's list counts too.
  bool kinematicAwake = false;
  for (const RigidBody* body : kinematics_) kinematicAwake = kinematicAwake || body->body_->isActive();
  const bool quiet = !changed_ && awake_.empty() && awakeNext_.empty() && !kinematicAwake && !kinematicAwake_;
  kinematicAwake_ = kinematicAwake;
  changed_ = false;
  return quiet;
}

void PhysicsWorld::NoteSleepers() {
  for (RigidBody* body : kinematics_) {
    body->velocity_ = ToGlm(body->body_->getLinearVelocity());
    body->angularVelocity_ = ToGlm(body->body_->getAngularVelocity());
    body->isSleeping_ = !body->body_->isActive();
  }
  // Bullet hands over the pose of every awake body each step: one it skipped has gone to rest.
  for (const Handle handle : awake_) {
    RigidBody* body = Resolve<RigidBody>(handle);
    if (!body || !body->inWorld_ || body->syncedStep_ == step_) continue;
    body->isSleeping_ = true;
    body->velocity_ = body->angularVelocity_ = glm::vec3(0);
    body->startVelocity_ = body->startAngularVelocity_ = glm::vec3(0);
  }
  std::swap(awake_, awakeNext_);
  awakeNext_.clear();
}

void PhysicsWorld::CollectContacts() {
  enters_.clear();
  exits_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& manifold = *dispatcher_->getManifoldByIndexInternal(i);
    const int points = manifold.getNumContacts();
    if (points == 0) continue;
    const btCollisionObject& objectA = *manifold.getBody0();
    const btCollisionObject& objectB = *manifold.getBody1();
    // Bullet left a pair of resting sides as it was, and so does the bridge.
    if (!objectA.isActive() && !objectB.isActive()) continue;
    // A compound's contacts with one other shape share a manifold per child.
    const btManifoldPoint& first = manifold.getContactPoint(0);
    Collider* a = ColliderOf(objectA, first.m_index0);
    Collider* b = ColliderOf(objectB, first.m_index1);
    if (!a || !b || (!Listens(*a) && !Listens(*b))) continue;
    const uint64_t key = ContactPairTable::Key(a->id_, b->id_);
    if (ContactPair* known = pairs_.Find(key)) {
      known->seen = step_;
      continue;
    }
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (manifold.getContactPoint(p).getDistance() < manifold.getContactPoint(deepest).getDistance()) deepest = p;
    const btManifoldPoint& point = manifold.getContactPoint(deepest);
    if (point.getDistance() > kTouchDistance) continue;
    const bool trigger = ((objectA.getUserIndex() | objectB.getUserIndex()) & kTriggerObject) != 0;
    pairs_.Insert({key, a, b, step_, trigger});
    ++a->pairCount_;
    ++b->pairCount_;
    ContactEvent& event = enters_.emplace_back();
    event.key = key;
    event.a = a->GetHandle();
    event.b = b->GetHandle();
    event.placementA = a->placement_;
    event.placementB = b->placement_;
    event.trigger = trigger;
    event.point = ToGlm((point.m_positionWorldOnA + point.m_positionWorldOnB) * 0.5f);
    event.normal = ToGlm(point.m_normalWorldOnB);
    if (!trigger) {
      event.velocityA = PointVelocity(*a, event.point);
      event.velocityB = PointVelocity(*b, event.point);
    }
  }

  // Pairs not seen this step have parted, unless both sides rest.
  for (std::size_t i = 0; i < pairs_.Size();) {
    ContactPair& pair = pairs_[i];
    if (pair.seen == step_) {
      ++i;
      continue;
    }
    const btCollisionObject* objectA = ObjectOf(*pair.a);
    const btCollisionObject* objectB = ObjectOf(*pair.b);
    if (objectA && objectB && !objectA->isActive() && !objectB->isActive()) {
      pair.seen = step_;
      ++i;
      continue;
    }
    if (pair.trigger) {
      ContactEvent& event = exits_.emplace_back();
      event.key = pair.key;
      event.a = pair.a->GetHandle();
      event.b = pair.b->GetHandle();
      event.placementA = pair.a->placement_;
      event.placementB = pair.b->placement_;
      event.trigger = true;
    }
    --pair.a->pairCount_;
    --pair.b->pairCount_;
    pairs_.RemoveAt(i);
  }

  // The threads hand Bullet its manifolds in no set order: the behaviours hear the contacts in
  // the order of their colliders' numbers, whatever the thread count.
  const auto byPair = [](const ContactEvent& x, const ContactEvent& y) { return x.key < y.key; };
  std::sort(enters_.begin(), enters_.end(), byPair);
  std::sort(exits_.begin(), exits_.end(), byPair);
}

void PhysicsWorld::Deliver(const ContactEvent& event, bool enter) {
  DeliverSide(event, enter, true);
  DeliverSide(event, enter, false);
}

void PhysicsWorld::DeliverSide(const ContactEvent& event, bool enter, bool sideA) {
  const Handle selfHandle = sideA ? event.a : event.b, otherHandle = sideA ? event.b : event.a;
  const uint32_t selfPlacement = sideA ? event.placementA : event.placementB;
  const uint32_t otherPlacement = sideA ? event.placementB : event.placementA;
  Collider* self = nullptr;
  Collider* other = nullptr;
  // Both colliders must still be where they were in the step: a callback may have switched
  // either off, deactivated or destroyed it.
  const auto live = [&] {
    self = Resolve<Collider>(selfHandle);
    other = Resolve<Collider>(otherHandle);
    return self && other && self->placed_ && other->placed_ && self->placement_ == selfPlacement &&
           other->placement_ == otherPlacement;
  };
  if (!live()) return;
  SceneObject* const own = &self->Owner();
  SceneObject* const bodyObject = self->body_ && &self->body_->Owner() != own ? &self->body_->Owner() : nullptr;
  const Collision collision{.collider = other,
                            .rigidBody = other->body_,
                            .object = &other->Owner(),
                            .point = event.point,
                            .normal = sideA ? event.normal : -event.normal,
                            .relativeVelocity = sideA ? event.velocityB - event.velocityA
                                                      : event.velocityA - event.velocityB};
  for (SceneObject* target : {own, bodyObject}) {
    if (!target) continue;
    for (std::size_t k = 0;; ++k) {
      if (!live() || k >= target->Components().size()) break;
      Component& component = *target->Components()[k];
      if (!component.IsActiveAndEnabled() || !component.Type().HasContactHooks()) continue;
      if (!event.trigger) RunGuarded(component, "OnCollisionEnter", [&] { component.OnCollisionEnter(collision); });
      else if (enter) RunGuarded(component, "OnTriggerEnter", [&] { component.OnTriggerEnter(*other); });
      else RunGuarded(component, "OnTriggerExit", [&] { component.OnTriggerExit(*other); });
    }
  }
}

bool PhysicsWorld::Listens(Collider& collider) {
  const SceneObject& own = collider.Owner();
  const SceneObject* bodyObject =
      collider.body_ && &collider.body_->Owner() != &own ? &collider.body_->Owner() : nullptr;
  const uint32_t ownVersion = own.ComponentsVersion();
  const uint32_t bodyVersion = bodyObject ? bodyObject->ComponentsVersion() : 0u;
  // Components come and go rarely: the answer holds until they change.
  if (ownVersion == collider.listenVersion_ && bodyVersion == collider.listenBodyVersion_ &&
      bodyObject == collider.listenBody_)
    return collider.listening_;
  collider.listenVersion_ = ownVersion;
  collider.listenBodyVersion_ = bodyVersion;
  collider.listenBody_ = bodyObject;
  collider.listening_ = false;
  for (const SceneObject* object : {&own, bodyObject}) {
    if (!object) continue;
    for (const auto& component : object->Components())
      if (component->Type().HasContactHooks()) collider.listening_ = true;
  }
  return collider.listening_;
}

void PhysicsWorld::DropPairs(Collider& collider) {
  for (std::size_t i = 0; collider.pairCount_ > 0 && i < pairs_.Size();) {
    ContactPair& pair = pairs_[i];
    if (pair.a != &collider && pair.b != &collider) {
      ++i;
      continue;
    }
    --pair.a->pairCount_;
    --pair.b->pairCount_;
    pairs_.RemoveAt(i);
  }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int child) const {
  const int flags = object.getUserIndex();
  if (!(flags & kRigidBodyObject)) return static_cast<Collider*>(object.getUserPointer());
  const auto& children = static_cast<const RigidBody*>(object.getUserPointer())->children_;
  if (!(flags & kCompoundObject)) child = 0;
  if (child < 0 || static_cast<std::size_t>(child) >= children.size()) return nullptr;
  return children[static_cast<std::size_t>(child)];
}

const btCollisionObject* PhysicsWorld::ObjectOf(const Collider& collider) const {
  if (collider.object_) return collider.object_.get();
  return collider.body_ ? collider.body_->body_ : nullptr;
}

glm::vec3 PhysicsWorld::PointVelocity(const Collider& collider, const glm::vec3& point) const {
  const RigidBody* body = collider.body_;
  if (!body || !body->body_) return glm::vec3(0);
  const glm::vec3 arm = point - ToGlm(body->body_->getCenterOfMassPosition());
  if (body->isKinematic_) return ToGlm(body->body_->getVelocityInLocalPoint(ToBullet(arm)));
  return body->startVelocity_ + glm::cross(body->startAngularVelocity_, arm);
}

}  // namespace rubble
