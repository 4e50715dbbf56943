#include "platform/physics/TriggerOverlap.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/PairFilter.h"

namespace rubble {

namespace {

// A corner of the hull inside the box, in the world, if there is one: the pair overlaps then
// for certain. Most trigger pairs are a box and a piece's hull, and most of those that meet
// hold a corner of the piece, which this finds for the price of a few multiplications.
bool CornerInside(const btCollisionObjectWrapper& boxSide, const btCollisionObjectWrapper& hullSide, btVector3& corner) {
  if (boxSide.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
      hullSide.getCollisionShape()->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE)
    return false;
  const auto& box = *static_cast<const btBoxShape*>(boxSide.getCollisionShape());
  const auto& hull = *static_cast<const btConvexHullShape*>(hullSide.getCollisionShape());
  const btVector3 half = box.getHalfExtentsWithMargin();
  const btTransform toBox = boxSide.getWorldTransform().inverseTimes(hullSide.getWorldTransform());
  const btVector3& scale = hull.getLocalScaling();
  const btVector3* points = hull.getUnscaledPoints();
  for (int i = 0; i < hull.getNumPoints(); ++i) {
    const btVector3 point = toBox(points[i] * scale);
    if (btFabs(point.x()) <= half.x() && btFabs(point.y()) <= half.y() && btFabs(point.z()) <= half.z()) {
      corner = boxSide.getWorldTransform() * point;
      return true;
    }
  }
  return false;
}

}  // namespace

TriggerOverlap::TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject& a,
                               const btCollisionObject& b)
    : btCollisionAlgorithm(info), manifold_(m_dispatcher->getNewManifold(&a, &b)) {}

TriggerOverlap::~TriggerOverlap() {
  if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerOverlap::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
  auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool trigger = ((a->getUserIndex() | b->getUserIndex()) & kTriggerObject) != 0;
  if (!trigger || !a->getCollisionShape()->isConvex() || !b->getCollisionShape()->isConvex() ||
      info.m_dispatchFunc != btDispatcherInfo::DISPATCH_DISCRETE) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  if (!dispatcher.needsCollision(a, b)) return;
  const btCollisionObjectWrapper wrapA(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wrapB(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
  if (!pair.m_algorithm) {
    // From the dispatcher's pool, which the pair cache gives it back to when the pair ends.
    btCollisionAlgorithmConstructionInfo made(&dispatcher, 0);
    pair.m_algorithm = new (dispatcher.allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(made, *a, *b);
  }
  btManifoldResult result(&wrapA, &wrapB);
  pair.m_algorithm->processCollision(&wrapA, &wrapB, info, &result);
}

void TriggerOverlap::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                      const btDispatcherInfo&, btManifoldResult* result) {
  result->setPersistentManifold(manifold_);
  manifold_->clearManifold();
  const auto* shapeA = static_cast<const btConvexShape*>(a->getCollisionShape());
  const auto* shapeB = static_cast<const btConvexShape*>(b->getCollisionShape());
  const btTransform& poseA = a->getWorldTransform();
  const btTransform& poseB = b->getWorldTransform();
  const btScalar margins = shapeA->getMargin() + shapeB->getMargin();

  // Nobody reads a trigger's normal; from B's origin to A's where GJK gives none.
  const btVector3 between = poseA.getOrigin() - poseB.getOrigin();
  btVector3 normal = between.fuzzyZero() ? btVector3(0, 1, 0) : between.normalized();
  btVector3 point;
  btGjkEpaSolver2::sResults gjk;
  if (CornerInside(*a, *b, point) || CornerInside(*b, *a, point)) {
    // Settled without GJK.
  } else if (btGjkEpaSolver2::Distance(shapeA, poseA, shapeB, poseB, guess_, gjk)) {
    // The closest points of the bare shapes, and the way from B's to A's in A's frame.
    if (gjk.distance > margins) {
      if (gjk.distance > SIMD_EPSILON) guess_ = gjk.normal * gjk.distance;
      return;
    }
    normal = poseA.getBasis() * gjk.normal;
    point = (gjk.witnesses[0] + gjk.witnesses[1]) * btScalar(0.5);
  } else {
    // Deep in, or touching so closely that GJK could not tell: the middle of where their
    // boxes meet is as good a place as any.
    btVector3 lowA, highA, lowB, highB;
    shapeA->getAabb(poseA, lowA, highA);
    shapeB->getAabb(poseB, lowB, highB);
    lowA.setMax(lowB);
    highA.setMin(highB);
    point = (lowA + highA) * btScalar(0.5);
  }
  // One point, just inside, with the normal on B as the manifold keeps it.
  result->addContactPoint(normal, point, -margins);
}

void TriggerOverlap::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_) manifolds.push_back(manifold_);
}

}  // namespace rubble
