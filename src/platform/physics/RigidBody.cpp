/*
 * Keeps a rigid body's settings and state in fields that hold with or without a Bullet body, and
 * passes them on to that body while one exists. A setter stores its value first, so a body outside
 * the simulation keeps it. The switch to or from kinematic is queued with PhysicsWorld instead of
 * being applied on the spot. Velocity, spin and sleep are read from the live Bullet body, with the
 * fields as fallback. OnEnable looks up the physics service, so it has to run before anything that
 * reaches through physics_.
 */
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/physics/BodyMotionState.h"
#include "platform/physics/BulletMath.h"

namespace rubble {
namespace {

// Above zero because SetMass and AddForce divide by the mass.
constexpr float kMinimumMass = 1e-4f;

// Bullet damps by (1 - d)^step each step; drag takes away drag x step of the velocity's
// share, as 1 / (1 + drag x step), the way drag reads in content.
float Damping(float drag) {
  // Solves (1 - d)^step = 1 / (1 + drag * step) for d. With a step of 0.02 and a drag of 1, d is 1
  // - 1.02^-50, about 0.63, and Bullet then leaves 1 / 1.02 of the speed after each step.
  const float step = static_cast<float>(GameClock::kFixedStep);
  if (!(drag > 0)) return 0;
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

}  // namespace

RUBBLE_REGISTER(RigidBody, type) {
  type.Field("mass", &RigidBody::mass_)
      .Field("useGravity", &RigidBody::useGravity_)
      .Field("isKinematic", &RigidBody::isKinematic_)
      .Field("drag", &RigidBody::drag_)
      .Field("angularDrag", &RigidBody::angularDrag_)
      .Field("sleepDelay", &RigidBody::sleepDelay_)
      .Field("velocity", &RigidBody::velocity_, FieldUse::Runtime)
      .Field("angularVelocity", &RigidBody::angularVelocity_, FieldUse::Runtime)
      .Field("isSleeping", &RigidBody::isSleeping_, FieldUse::Runtime)
      .Op("WakeUp", &RigidBody::WakeUp)
      .Op("Sleep", &RigidBody::Sleep);
}

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() {
  physics_ = &Service<PhysicsWorld>();
  // The registered fields are bound to the members themselves, so a value can get here without
  // passing the setters' limits. The negated comparison below also turns a NaN delay into 0.
  mass_ = std::max(mass_, kMinimumMass);
  if (!(sleepDelay_ >= 0)) sleepDelay_ = 0;
  physics_->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (physics_) physics_->RemoveBody(*this);
}

void RigidBody::OnTransformChanged(Transform& /*transform*/) { physics_->BodyMoved(*this); }

void RigidBody::SetMass(float mass) {
  mass = std::max(mass, kMinimumMass);
  // The ratio needs the old mass, so the inertia is scaled before mass_ is overwritten: going from
  // 2 to 6 triples it.
  if (mass == mass_) return;
  // Every shape's inertia grows with its mass.
  inertia_ *= mass / mass_;
  mass_ = mass;
  if (!body_) return;
  if (!isKinematic_) {
    body_->setMassProps(mass_, ToBullet(inertia_));
    // setMassProps changes only the local inertia; this carries it into the world-space tensor
    // that contacts and torques use.
    body_->updateInertiaTensor();
  }
  ApplyGravity();
}

void RigidBody::SetUseGravity(bool useGravity) {
  useGravity_ = useGravity;
  if (!body_) return;
  ApplyGravity();
  // Bullet does not move a sleeping body, so without waking it a resting body would ignore the
  // change.
  body_->activate(true);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (!registered_) return;
  // isKinematic_ reads the new kind at once, while the Bullet body keeps the old one until the
  // queue is worked through.
  kindChanged_ = true;
  physics_->QueueBody(*this);
}

void RigidBody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  ApplyDamping();
}

void RigidBody::SetAngularDrag(float angularDrag) {
  angularDrag_ = std::max(angularDrag, 0.0f);
  ApplyDamping();
}

void RigidBody::SetSleepDelay(float seconds) { sleepDelay_ = seconds >= 0 ? seconds : 0; }

bool RigidBody::WorldBounds(glm::vec3& low, glm::vec3& high) {
  if (!registered_) return false;
  // The sync may add the body or change its colliders, so the tests below come after it.
  physics_->Sync();
  if (!inWorld_ || children_.empty()) return false;
  btVector3 min, max;
  body_->getCollisionShape()->getAabb(body_->getWorldTransform(), min, max);
  low = ToGlm(min);
  high = ToGlm(max);
  return true;
}

void RigidBody::ApplyDamping() {
  if (body_) body_->setDamping(Damping(drag_), Damping(angularDrag_));
}

void RigidBody::ApplyGravity() {
  if (!body_) return;
  body_->setGravity(useGravity_ && !isKinematic_ ? ToBullet(physics_->Gravity()) : btVector3(0, 0, 0));
}

glm::vec3 RigidBody::Velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  if (isKinematic_) return;
  velocity_ = velocity;
  if (!body_) return;
  body_->setLinearVelocity(ToBullet(velocity));
  body_->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
  return body_ ? ToGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (isKinematic_) return;
  angularVelocity_ = angularVelocity;
  if (!body_) return;
  body_->setAngularVelocity(ToBullet(angularVelocity));
  body_->activate(true);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  if (!body_) {
    // Not in the simulation: only what acts at once is kept, for when it joins.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    else if (mode == ForceMode::VelocityChange) velocity_ += force;
    return;
  }
  switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(ToBullet(force)); break;
    // Bullet divides a force by the mass, so multiplying first cancels it: an acceleration of 3 on
    // a mass of 2 goes in as a force of 6.
    case ForceMode::Acceleration: body_->applyCentralForce(ToBullet(force * mass_)); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(ToBullet(force)); break;
    case ForceMode::VelocityChange: body_->setLinearVelocity(body_->getLinearVelocity() + ToBullet(force)); break;
  }
  // Impulse and VelocityChange show here at once; Bullet gathers the other two modes until the
  // step, so they leave this value unchanged.
  velocity_ = ToGlm(body_->getLinearVelocity());
  body_->activate(true);
}

bool RigidBody::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!registered_) return false;
  // The blast meets the body's shape, which it has once it is in the simulation.
  physics_->Sync();
  return physics_->PushAway(*this, force, centre, radius, upwardsModifier, mode);
}

glm::vec3 RigidBody::WorldCenterOfMass() const {
  if (body_) return ToGlm(body_->getCenterOfMassPosition());
  // The offset is rotated but not scaled, so it has to be in world lengths already.
  return OwnerTransform().Position() + OwnerTransform().Rotation() * massOffset_;
}

bool RigidBody::IsSleeping() const { return body_ && inWorld_ ? !body_->isActive() : isSleeping_; }

void RigidBody::WakeUp() {
  isSleeping_ = false;
  if (body_) body_->activate(true);
}

void RigidBody::Sleep() {
  if (isKinematic_) return;
  isSleeping_ = true;
  velocity_ = angularVelocity_ = glm::vec3(0);
  if (!body_) return;
  // A sleeping Bullet body keeps its velocities and would resume them on waking, so they are
  // cleared as well as the fields.
  body_->setLinearVelocity(btVector3(0, 0, 0));
  body_->setAngularVelocity(btVector3(0, 0, 0));
  body_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace rubble
