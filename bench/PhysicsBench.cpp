// Physics: the engine's step against a bare Bullet world with the same bodies in the same run,
// while they move and while they sleep, and ray casts into a crowded scene.
//
// The bare world is set up as the engine sets up its own (boxes refreshed only for active
// objects, poses handed over at the end of the step), with one shape shared by all its boxes
// and one by all its pieces, so that the difference is what the engine adds: its bodies and
// colliders, the transforms written back, the sleep and contact bookkeeping.

#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "TownDebris.h"
#include "platform/app/Engine.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace rubble::bench {
namespace {

constexpr float kStep = 0.02f;
constexpr int kMovingSteps = 100;  // two seconds from the start: falling, landing, toppling
constexpr int kSettleSteps = 1500;

// Where a body starts and how it moves at first.
struct Start {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 velocity;
};

// 2,000 unit boxes over a 100 m square, 1 to 11 m up, turned every which way.
std::vector<Start> LooseBoxes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-50, 50), up(1, 11), angle(-3.14159f, 3.14159f);
  std::vector<Start> starts;
  for (int i = 0; i < 2000; ++i) {
    const glm::vec3 axis = glm::normalize(glm::vec3(across(random), across(random), across(random)) + 0.01f);
    starts.push_back({{across(random), up(random), across(random)}, glm::angleAxis(angle(random), axis), {0, 0, 0}});
  }
  return starts;
}

// 40 towers on an 8 x 5 grid, each of 10 levels of 2 x 2 one-metre pieces, all pushed outward
// at once, harder higher up, so that they collapse together.
std::vector<Start> PushedTowers() {
  std::vector<Start> starts;
  for (int tower = 0; tower < 40; ++tower) {
    const glm::vec3 base(static_cast<float>(tower % 8) * 8 - 28, 0, static_cast<float>(tower / 8) * 8 - 16);
    const glm::vec3 outward = glm::normalize(glm::vec3(base.x, 0, base.z) + glm::vec3(0.1f, 0, 0.1f));
    for (int level = 0; level < 10; ++level)
      for (int k = 0; k < 4; ++k) {
        const glm::vec3 at = base + glm::vec3(static_cast<float>(k % 2) * 1.02f, 0.51f + 1.02f * static_cast<float>(level),
                                              static_cast<float>(k / 2) * 1.02f);
        starts.push_back({at, glm::quat(1, 0, 0, 0), outward * (1.0f + 0.6f * static_cast<float>(level))});
      }
  }
  return starts;
}

// ---------------------------------------------------------------------------------------------
// The bare Bullet world

class BareWorld {
public:
  explicit BareWorld(const std::vector<Start>& starts, bool pieces)
      : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
    world_.setLatencyMotionStateInterpolation(false);
    ground_ = std::make_unique<btCollisionObject>();
    ground_->setCollisionShape(&groundShape_);
    ground_->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world_.addCollisionObject(ground_.get());
    ground_->setActivationState(ISLAND_SLEEPING);
    if (pieces) {
      // The corners of the built-in box mesh, as the engine's pieces take them.
      for (const glm::vec3& corner : MakeBoxMesh().positions) pieceShape_.addPoint(ToBullet(corner), false);
      pieceShape_.recalcLocalAabb();
      pieceShape_.optimizeConvexHull();
      pieceShape_.setMargin(0.01f);
    }
    btCollisionShape& shape = pieces ? static_cast<btCollisionShape&>(pieceShape_) : boxShape_;
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    for (const Start& start : starts) {
      const btTransform pose = ToBullet(start.position, start.rotation);
      auto& motion = motions_.emplace_back(std::make_unique<btDefaultMotionState>(pose));
      auto& body = bodies_.emplace_back(
          std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, motion.get(), &shape, inertia)));
      body->setLinearVelocity(ToBullet(start.velocity));
      body->setDamping(0, 0.04876f);  // the engine's default angular drag of 0.05 per second
      world_.addRigidBody(body.get());
    }
  }
  ~BareWorld() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
    world_.removeCollisionObject(ground_.get());
  }

  void Step() { world_.stepSimulation(kStep, 1, kStep); }
  int Awake() const {
    int awake = 0;
    for (const auto& body : bodies_) awake += body->isActive() ? 1 : 0;
    return awake;
  }
  void Rest() {
    for (const auto& body : bodies_) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(ISLAND_SLEEPING);
    }
  }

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

// ---------------------------------------------------------------------------------------------
// The engine with the same bodies

class EngineScene {
public:
  EngineScene(const std::vector<Start>& starts, bool pieces) {
    World& world = engine_.GetWorld();
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({120, 1, 120});
    for (const Start& start : starts) {
      SceneObject& object = world.CreateObject(pieces ? "Piece" : "Box");
      object.transform.SetPositionAndRotation(start.position, start.rotation);
      if (pieces) object.AddComponent<MeshCollider>().SetMesh("box");
      else object.AddComponent<BoxCollider>();
      RigidBody& body = object.AddComponent<RigidBody>();
      body.SetVelocity(start.velocity);
      bodies_.push_back(&body);
    }
    engine_.Physics().Sync();
  }

  void Step() { engine_.Physics().FixedStep(kStep); }
  int Awake() const {
    int awake = 0;
    for (const RigidBody* body : bodies_) awake += body->IsSleeping() ? 0 : 1;
    return awake;
  }
  void Rest() {
    for (RigidBody* body : bodies_) body->Sleep();
  }
  Engine& GetEngine() { return engine_; }

private:
  Engine engine_;
  std::vector<RigidBody*> bodies_;
};

// The first two seconds after the start, built afresh for each iteration.
template <class Scene>
void Moving(benchmark::State& state, const std::vector<Start>& starts, bool pieces) {
  long long steps = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(starts, pieces);
    state.ResumeTiming();
    for (int i = 0; i < kMovingSteps; ++i) {
      const long long before = AllocationCount();
      scene->Step();
      allocations += AllocationCount() - before;
    }
    state.PauseTiming();
    steps += kMovingSteps;
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}

// One step once everything has come to rest. A few pieces of rubble may still rock after the
// settling time; they are put to rest, so that both worlds hold the same resting scene.
template <class Scene>
void Sleeping(benchmark::State& state, const std::vector<Start>& starts, bool pieces) {
  Scene scene(starts, pieces);
  for (int i = 0; i < kSettleSteps && scene.Awake() > 0; ++i) scene.Step();
  state.counters["rocking"] = scene.Awake();
  scene.Rest();
  for (int i = 0; i < 10; ++i) scene.Step();
  long long steps = 0, allocations = 0;
  for (auto _ : state) {
    const long long before = AllocationCount();
    scene.Step();
    allocations += AllocationCount() - before;
    ++steps;
  }
  if (scene.Awake() > 0) state.SkipWithError("the scene did not stay at rest");
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}

void BareBoxesMoving(benchmark::State& state) { Moving<BareWorld>(state, LooseBoxes(), false); }
void EngineBoxesMoving(benchmark::State& state) { Moving<EngineScene>(state, LooseBoxes(), false); }
void BareBoxesSleeping(benchmark::State& state) { Sleeping<BareWorld>(state, LooseBoxes(), false); }
void EngineBoxesSleeping(benchmark::State& state) { Sleeping<EngineScene>(state, LooseBoxes(), false); }
void BareTowersCollapsing(benchmark::State& state) { Moving<BareWorld>(state, PushedTowers(), true); }
void EngineTowersCollapsing(benchmark::State& state) { Moving<EngineScene>(state, PushedTowers(), true); }
void BareTowersSleeping(benchmark::State& state) { Sleeping<BareWorld>(state, PushedTowers(), true); }
void EngineTowersSleeping(benchmark::State& state) { Sleeping<EngineScene>(state, PushedTowers(), true); }
BENCHMARK(BareBoxesMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineBoxesMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBoxesSleeping);
BENCHMARK(EngineBoxesSleeping);
BENCHMARK(BareTowersCollapsing)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTowersCollapsing)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTowersSleeping);
BENCHMARK(EngineTowersSleeping);

// 5,000 static boxes of 1 to 4 m scattered over a 200 m square up to 30 m high, and taps on
// the scene: rays from a camera height down towards the ground at random.
void RaycastFiveThousandColliders(benchmark::State& state) {
  Engine engine;
  World& world = engine.GetWorld();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(-100, 100), up(0, 30), size(1, 4);
  for (int i = 0; i < 5000; ++i) {
    SceneObject& object = world.CreateObject("Block");
    object.transform.SetPosition({across(random), up(random), across(random)});
    object.AddComponent<BoxCollider>().SetSize({size(random), size(random), size(random)});
  }
  std::vector<Ray> rays;
  for (int i = 0; i < 256; ++i) {
    const glm::vec3 eye(across(random), 60, across(random) - 120);
    rays.push_back({eye, glm::normalize(glm::vec3(across(random), 0, across(random)) - eye)});
  }
  engine.Physics().Sync();
  std::size_t next = 0, hits = 0, casts = 0;
  for (auto _ : state) {
    RaycastHit hit;
    hits += engine.Physics().Raycast(rays[next], hit) ? 1 : 0;
    next = (next + 1) % rays.size();
    ++casts;
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(casts);
}
BENCHMARK(RaycastFiveThousandColliders);

// Bullet's own heap use goes through operator new too, so that it is counted.
// A blast: the 2,000 pieces of a town's structures become bodies at once, each of its own
// hull from the piece packs, or (to compare) each a box.
void ActivateTown(benchmark::State& state, bool hulls) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(TownSettings());
    // The packs are read on first use, long before a blast: that is not the blast's cost.
    for (int i = 0; i < kTownPieces; ++i) engine->Meshes().Find(TownPiece(i) + "/hull");
    World& world = engine->GetWorld();
    state.ResumeTiming();
    for (int i = 0; i < kTownPieces; ++i) {
      SceneObject& piece = world.CreateObject("Piece");
      piece.transform.SetPosition({static_cast<float>(i % 50) * 1.2f - 30, 1, static_cast<float>(i / 50) * 1.2f - 20});
      if (hulls) piece.AddComponent<MeshCollider>().SetMesh(TownPiece(i) + "/hull");
      else piece.AddComponent<BoxCollider>().SetSize({0.8f, 0.4f, 0.8f});
      piece.AddComponent<RigidBody>();
    }
    engine->Physics().Sync();
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
void ActivateTownHulls(benchmark::State& state) { ActivateTown(state, true); }
void ActivateTownBoxes(benchmark::State& state) { ActivateTown(state, false); }
BENCHMARK(ActivateTownHulls)->Unit(benchmark::kMillisecond);
BENCHMARK(ActivateTownBoxes)->Unit(benchmark::kMillisecond);

void* CountedAlloc(std::size_t size) { return ::operator new(size); }
void CountedFree(void* memory) { ::operator delete(memory); }

}  // namespace

void AddPhysicsTargets() {
  btAlignedAllocSetCustom(&CountedAlloc, &CountedFree);
  AddTarget(RatioTarget("EngineBoxesMoving", "BareBoxesMoving", 1.2, "2,000 boxes dropped: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineBoxesSleeping", "BareBoxesSleeping", 1.2, "2,000 boxes at rest: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineTowersCollapsing", "BareTowersCollapsing", 1.2,
                        "1,600 tower pieces collapsing: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineTowersSleeping", "BareTowersSleeping", 1.2,
                        "1,600 tower pieces at rest: step vs bare Bullet"));
  AddTarget(CounterTarget("EngineBoxesSleeping", "allocs/step", 0, "heap allocations per step at rest"));
  AddTarget(TimeTarget("RaycastFiveThousandColliders", 20, "ray cast into 5,000 colliders"));
  AddTarget(TimeTarget("ActivateTownHulls", 30000, "2,000 bodies of their own hulls made at once"));
}

}  // namespace rubble::bench
