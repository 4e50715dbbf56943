#pragma once

// The scenes of the physics benchmarks and the bare Bullet world they are measured in against
// the engine. Only Bullet and glm: the same code is built against the engine's Bullet (in
// rubble_bench) and against the system's shared one (in rubble_bench_debian_world).

#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rubble::bench {

inline constexpr float kStep = 0.02f;
inline constexpr int kMovingSteps = 100;  // two seconds from the start: falling, landing, toppling
inline constexpr int kSettleSteps = 1500;

/// Where a body starts and how it moves at first.
struct Start {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 velocity;
};

/// 2,000 unit boxes over a 100 m square, 1 to 11 m up, turned every which way.
std::vector<Start> LooseBoxes();
/// 40 towers on an 8 x 5 grid, each of 10 levels of 2 x 2 one-metre pieces, all pushed outward
/// at once, harder higher up, so that they collapse together.
std::vector<Start> PushedTowers();

/// A bare Bullet world on one thread with the bodies of a scene on a ground, set up as the
/// engine sets up its own (boxes refreshed only for active objects, poses handed over at the
/// end of the step), with one shape shared by all its boxes and one (a hull of the unit box's
/// corners, as the engine's pieces take it) by all its pieces.
class BareWorld {
public:
  BareWorld(const std::vector<Start>& starts, bool pieces);
  ~BareWorld();
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  /// One step of kStep.
  void Step() { world_.stepSimulation(kStep, 1, kStep); }
  /// The bodies awake.
  int Awake() const;
  /// Every body stopped and put to sleep.
  void Rest();

private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape groundShape_{btVector3(60, 0.5f, 60)};
  btBoxShape boxShape_{btVector3(0.5f, 0.5f, 0.5f)};
  btConvexHullShape pieceShape_;
  std::unique_ptr<btCollisionObject> ground_;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

}  // namespace rubble::bench
