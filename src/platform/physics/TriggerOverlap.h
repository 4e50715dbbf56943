#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace rubble {

/// A trigger's pair with another convex shape: whether the two overlap, and nothing more, as
/// one point in the pair's manifold while they do. Bullet's own convex pair goes on to find how
/// deep the shapes go into each other and keeps up to four points, work nobody reads for a
/// trigger; and a trigger's pairs are mostly deep ones (the pieces of a broken building tumble
/// inside its trigger, the rubble of the streets lies under the "blank" plane), which are
/// Bullet's dearest: they cost a whole town's fall as much again as the fall itself.
///
/// The test is GJK between the shapes without their margins, the margins added back to the
/// distance: a sphere (all margin) is its radius, a box its size.
class TriggerOverlap final : public btCollisionAlgorithm {
public:
  TriggerOverlap(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObject& a,
                 const btCollisionObject& b);
  ~TriggerOverlap() override;
  TriggerOverlap(const TriggerOverlap&) = delete;
  TriggerOverlap& operator=(const TriggerOverlap&) = delete;

  /// The dispatcher's near callback: a pair of two convex shapes one of which is a trigger is
  /// tested here, every other pair as Bullet tests it.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
  btPersistentManifold* manifold_ = nullptr;
  // Where the last test found the shapes apart, for the next to start from.
  btVector3 guess_{1, 0, 0};
};

}  // namespace rubble
