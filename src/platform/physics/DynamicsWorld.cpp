#include "platform/physics/DynamicsWorld.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PairFilter.h"
#include "platform/physics/RigidBody.h"

namespace rubble {
namespace {

// Bullet's btRigidBody::wantsSleeping, with the body's own time at rest in place of the world-wide one.
bool WantsSleeping(const btRigidBody& body) {
  const int state = body.getActivationState();
  if (state == DISABLE_DEACTIVATION || gDisableDeactivation || gDeactivationTime == btScalar(0)) return false;
  if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) return true;
  const btScalar atRest = body.getDeactivationTime();
  // A moving body's count is 0: only one at rest is looked up, so the pass stays in the pool.
  if (!(atRest > 0)) return false;
  const auto* own = (body.getUserIndex() & kRigidBodyObject) ? static_cast<const RigidBody*>(body.getUserPointer())
                                                              : nullptr;
  const btScalar delay = own ? own->SleepDelay() : gDeactivationTime;
  return atRest > delay;
}

// The prediction for a run of the world's bodies, on whichever thread takes it.
struct PredictMotion final : btIParallelForBody {
  btRigidBody** bodies = nullptr;
  btScalar timeStep = 0;

  void forLoop(int begin, int end) const override {
    for (int i = begin; i < end; ++i) {
      btRigidBody* body = bodies[i];
      if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
      // As Bullet does it: the velocities are the solver's to change.
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
};

// The order manifolds are solved in: by their two objects, then (the children of compounds
// share a pair of objects) by the parts and children their first contact lies on.
bool SolvedBefore(const btPersistentManifold* x, const btPersistentManifold* y) {
  const auto ids = [](const btPersistentManifold* m) {
    const int a = m->getBody0()->getBroadphaseHandle()->m_uniqueId;
    const int b = m->getBody1()->getBroadphaseHandle()->m_uniqueId;
    return std::pair(std::min(a, b), std::max(a, b));
  };
  if (ids(x) != ids(y)) return ids(x) < ids(y);
  const auto parts = [](const btPersistentManifold* m) {
    if (m->getNumContacts() == 0) return std::tuple(0, -1, -1, -1, -1);
    const btManifoldPoint& p = m->getContactPoint(0);
    return std::tuple(m->getNumContacts(), p.m_partId0, p.m_index0, p.m_partId1, p.m_index1);
  };
  return parts(x) < parts(y);
}

// Bodies per task: Bullet's own figure for this pass.
constexpr int kPredictGrain = 50;

}  // namespace

int DynamicsWorld::AwakeBodies() const {
  int awake = 0;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) awake += m_nonStaticRigidBodies[i]->isActive() ? 1 : 0;
  return awake;
}

void DynamicsWorld::performDiscreteCollisionDetection() {
  btDiscreteDynamicsWorldMt::performDiscreteCollisionDetection();
  btDispatcher& dispatcher = *getDispatcher();
  const int count = dispatcher.getNumManifolds();
  if (count < 2) return;
  btPersistentManifold** manifolds = dispatcher.getInternalManifoldPointer();
  // Most steps bring few new manifolds and let go of few: the list is mostly in order already.
  if (std::is_sorted(manifolds, manifolds + count, SolvedBefore)) return;
  std::sort(manifolds, manifolds + count, SolvedBefore);
  // The dispatcher finds a manifold it lets go of by its place in the list.
  for (int i = 0; i < count; ++i) manifolds[i]->m_index1a = i;
}

void DynamicsWorld::updateActivationState(btScalar timeStep) {
  // As Bullet does it, but for the time each body must rest before it wants to sleep.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body) continue;
    body->updateDeactivation(timeStep);
    if (WantsSleeping(*body)) {
      if (body->isStaticOrKinematicObject()) {
        body->setActivationState(ISLAND_SLEEPING);
      } else {
        if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
        if (body->getActivationState() == ISLAND_SLEEPING) {
          body->setAngularVelocity(btVector3(0, 0, 0));
          body->setLinearVelocity(btVector3(0, 0, 0));
        }
      }
    } else if (body->getActivationState() != DISABLE_DEACTIVATION) {
      body->setActivationState(ACTIVE_TAG);
    }
  }
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  if (m_nonStaticRigidBodies.size() == 0) return;
  PredictMotion predict;
  predict.bodies = &m_nonStaticRigidBodies[0];
  predict.timeStep = timeStep;
  btParallelFor(0, m_nonStaticRigidBodies.size(), kPredictGrain, predict);
}

}  // namespace rubble
