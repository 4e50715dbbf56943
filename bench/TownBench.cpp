// The generated towns broken whole, as after the nuclear blast: every structure's pieces in
// play at once at the stored debris level. The frames from the break until the rubble has come
// to rest (and after it has been taken away), Bullet's share of them against the same pieces in
// a bare Bullet world, the draw calls of the town intact and broken, and the peak memory of the
// game playing it.
//
// The day town is map 3, the night town map 0 (the stored "MyLevel").

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "BenchTargets.h"
#include "QuietLog.h"
#include "Timing.h"
#include "HeadlessGame.h"
#include "destruction/SettledDebris.h"
#include "flow/DebrisLevel.h"
#include "flow/PrefsKeys.h"
#include "platform/app/Engine.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/core/OpArg.h"
#include "platform/core/Operations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PointHull.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/FrameView.h"
#include "platform/render/gl/GlRenderer.h"

namespace rubble::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFirstFrames = 120;   // the first two seconds after the break
constexpr int kMostFrames = 60 * 40;  // the longest the rubble is given to come to rest and go
constexpr int kSettledFrames = 120;  // the frames the settled figure is the median of

double Millis(double seconds) { return seconds * 1e3; }

const char* TownOf(int map) { return map == 0 ? "Night Env" : "Day Env"; }

// The gameplay scene of the real content with map `map` stored and the medium debris level,
// through its first frames, the physics on `threads` threads (0: the default).
class GameplayTown {
public:
  explicit GameplayTown(int map, int threads = 0) : engine_(Settings(log_, threads)), map_(map) {
    engine_.Prefs().SetInt(game::prefs::kMyLevel, map);
    game::StoreDebrisLevel(engine_.Prefs(), game::DebrisLevel::Medium);
    loaded_ = engine_.Scenes().LoadBuildList() && engine_.Scenes().LoadNow("Gameplay");
    if (!loaded_) return;
    for (int i = 0; i < 30; ++i) engine_.RunFrame(kFrame);
    town_ = engine_.GetWorld().FindPath(TownOf(map));
  }

  // Empty when the scene is ready to break: loaded, its town in play, no error.
  std::string Problem() const {
    if (!loaded_) return "the gameplay scene did not load";
    if (!town_ || !town_->IsActiveInHierarchy()) return std::string(TownOf(map_)) + " is not in play";
    return log_.firstError;
  }

  // The whole town broken at once: a "break" trigger over all of it, put in play, which every
  // structure meets in the next step. (The massive attack breaks it too, but wave by wave.)
  bool SetOffBlast() {
    SceneObject& breaker = engine_.GetWorld().CreateObject("Town Breaker");
    breaker.SetTag("break");
    breaker.transform.SetPosition({0, 20, 30});
    breaker.AddComponent<RigidBody>().SetKinematic(true);
    BoxCollider& volume = breaker.AddComponent<BoxCollider>();
    volume.SetSize({320, 60, 320});
    volume.SetTrigger(true);
    volume.SetIgnoredLayers({8});
    return true;
  }

  // The pieces of the broken structures in play: every SettledDebris of the town.
  std::vector<game::SettledDebris*> Pieces() const { return town_->GetComponentsInChildren<game::SettledDebris>(); }

  Engine& GetEngine() { return engine_; }

private:
  static EngineSettings Settings(QuietLog& log, int threads) {
    EngineSettings settings = Quiet(log);
    settings.physicsThreads = threads;
    return settings;
  }

  QuietLog log_;
  Engine engine_;
  int map_;
  bool loaded_ = false;
  SceneObject* town_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The same pieces in a bare Bullet world

// A piece as Bullet had it right after the break.
struct PieceStart {
  std::vector<glm::vec3> hull;  // the hull's points about its centre of mass
  float margin = 0;
  float mass = 1;
  float angularDamping = 0;
  float sleepDelay = 2;
  glm::vec3 position{0};  // of the centre of mass
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 velocity{0}, angularVelocity{0};
};

// Bullet's damping a step for the engine's drag (RigidBody.cpp).
float BulletDamping(float drag) {
  const float step = 0.02f;
  return drag > 0 ? 1.0f - std::pow(1.0f + drag * step, -1.0f / step) : 0.0f;
}

// Each piece's single convex hull collider on its own object, as MeshCollider makes the shape
// of a piece's hull: its points about their centroid, with a thin margin.
std::vector<PieceStart> TakePieces(Engine& engine, const std::vector<game::SettledDebris*>& pieces) {
  std::vector<PieceStart> taken;
  for (const game::SettledDebris* debris : pieces) {
    const SceneObject& object = debris->Owner();
    const RigidBody* body = object.GetComponent<RigidBody>().Get();
    const MeshCollider* collider = object.GetComponent<MeshCollider>().Get();
    const MeshData* hull = collider ? engine.Meshes().Find(collider->Mesh()) : nullptr;
    if (!body || !hull || object.transform.LossyScale() != glm::vec3(1)) return {};
    PieceStart piece;
    glm::vec3 centroid;
    ConvexHullVolume(hull->positions, centroid);
    glm::vec3 min(0), max(0);
    for (const glm::vec3& point : hull->positions) {
      piece.hull.push_back(point - centroid);
      min = glm::min(min, point - centroid);
      max = glm::max(max, point - centroid);
    }
    const glm::vec3 extent = max - min;
    piece.margin = std::min(0.01f, 0.1f * std::min({extent.x, extent.y, extent.z}) + 1e-4f);
    piece.mass = body->Mass();
    piece.angularDamping = BulletDamping(body->AngularDrag());
    piece.sleepDelay = body->SleepDelay();
    piece.rotation = object.transform.Rotation();
    piece.position = object.transform.Position() + piece.rotation * centroid;
    piece.velocity = body->Velocity();
    piece.angularVelocity = body->AngularVelocity();
    taken.push_back(std::move(piece));
  }
  return taken;
}

// The pieces on the scene's ground (a 320 m box, its top at 0), Bullet's defaults otherwise, set
// up as the engine sets up its world. Every piece takes the same time at rest before it sleeps,
// so Bullet's own time is set to it while this world steps.
class BareTown {
public:
  explicit BareTown(const std::vector<PieceStart>& pieces)
      : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
    world_.setLatencyMotionStateInterpolation(false);
    ground_.setCollisionShape(&groundShape_);
    ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 30)));
    world_.addCollisionObject(&ground_);
    ground_.setActivationState(ISLAND_SLEEPING);
    for (const PieceStart& piece : pieces) {
      auto& shape = shapes_.emplace_back(std::make_unique<btConvexHullShape>());
      for (const glm::vec3& point : piece.hull) shape->addPoint(ToBullet(point), false);
      shape->recalcLocalAabb();
      shape->setMargin(piece.margin);
      btVector3 inertia;
      shape->calculateLocalInertia(piece.mass, inertia);
      auto& motion = motions_.emplace_back(std::make_unique<btDefaultMotionState>(ToBullet(piece.position, piece.rotation)));
      auto& body = bodies_.emplace_back(std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(piece.mass, motion.get(), shape.get(), inertia)));
      body->setLinearVelocity(ToBullet(piece.velocity));
      body->setAngularVelocity(ToBullet(piece.angularVelocity));
      body->setDamping(0, piece.angularDamping);
      world_.addRigidBody(body.get());
    }
    sleepDelay_ = pieces.empty() ? 2.0f : pieces.front().sleepDelay;
  }
  ~BareTown() {
    for (auto& body : bodies_) world_.removeRigidBody(body.get());
    world_.removeCollisionObject(&ground_);
  }

  // `steps` steps; the seconds they took.
  double Step(int steps) {
    const btScalar bulletDelay = gDeactivationTime;
    gDeactivationTime = sleepDelay_;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < steps; ++i) world_.stepSimulation(0.02f, 1, 0.02f);
    const double spent = Seconds(Clock::now() - start);
    gDeactivationTime = bulletDelay;
    return spent;
  }
  int Awake() const {
    int awake = 0;
    for (const auto& body : bodies_) awake += body->isActive() ? 1 : 0;
    return awake;
  }

private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape groundShape_{btVector3(160, 0.5f, 160)};
  btCollisionObject ground_;
  std::vector<std::unique_ptr<btConvexHullShape>> shapes_;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  btScalar sleepDelay_ = 2;
};

// ---------------------------------------------------------------------------------------------
// The whole town broken

// The blast set off over a town with the physics on a number of threads, then headless frames
// of 1/60 s, each timed, until every piece sleeps and, with `retire`, until the pieces have
// been taken away, and a further two seconds.
// Without `retire` the pieces are kept (their SettledDebris never retires them), so that the
// settled figure is the rubble lying at rest.
//
// Counters: "break ms", the frame in which the town broke; "median ms" the median frame of the
// two seconds after it and "worst ms" the longest frame from the break on; "settled ms" the
// median of the last two seconds (everything asleep, or gone); "asleep s" how long after the
// break the last piece fell asleep, "gone s" when the last piece was gone; "pieces"; "step ms"
// Bullet's mean step over the first two seconds, "bare step ms" the same steps of the same
// pieces in a bare Bullet world, "physics x" the one over the other.
void BrokenTown(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  const bool retire = state.range(1) != 0;
  const int threads = static_cast<int>(state.range(2));
  for (auto _ : state) {
    GameplayTown town(map, threads);
    if (const std::string problem = town.Problem(); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    Engine& engine = town.GetEngine();
    PhysicsWorld& physics = engine.Physics();
    if (!town.SetOffBlast()) {
      state.SkipWithError("the town breaker could not be put in play");
      return;
    }

    // Up to the frame in which the structures break (the blast's trigger joins in one step and
    // meets them in the next).
    std::vector<double> frames;
    std::vector<game::SettledDebris*> pieces;
    double breakFrame = 0;
    for (int i = 0; i < 10 && pieces.empty(); ++i) {
      const Clock::time_point start = Clock::now();
      engine.RunFrame(kFrame);
      breakFrame = Seconds(Clock::now() - start);
      pieces = town.Pieces();
    }
    if (pieces.empty()) {
      state.SkipWithError("the blast broke nothing");
      return;
    }
    const std::vector<PieceStart> taken = TakePieces(engine, pieces);
    if (taken.size() != pieces.size()) {
      state.SkipWithError("a piece is not one hull collider on its own unscaled object");
      return;
    }
    if (!retire)
      for (game::SettledDebris* debris : pieces) debris->retireAfter = 1e9f;

    // The frames from the break on, with the simulation's time in each, until the rubble has
    // come to rest (or gone) and two seconds more. In the first two seconds the bare world
    // takes a step after each of the game's, so that both meet the same machine.
    BareTown bare(taken);
    double bareSeconds = 0;
    frames.push_back(breakFrame);
    int firstSteps = 0;
    double firstSimulation = 0;
    int restFrame = -1, goneFrame = -1;
    for (int i = 1; i < kMostFrames; ++i) {
      const double simulationBefore = physics.SimulationSeconds();
      const Clock::time_point start = Clock::now();
      engine.RunFrame(kFrame);
      frames.push_back(Seconds(Clock::now() - start));
      const double simulation = physics.SimulationSeconds() - simulationBefore;
      // A frame of 1/60 s holds one physics step of 1/50 s or none.
      if (i <= kFirstFrames && simulation > 0) {
        firstSimulation += simulation;
        ++firstSteps;
        bareSeconds += bare.Step(1);
      }
      if (restFrame < 0 && i % 10 == 0) {
        pieces = town.Pieces();
        const bool asleep = std::all_of(pieces.begin(), pieces.end(), [](game::SettledDebris* debris) {
          const RigidBody* body = debris->Owner().GetComponent<RigidBody>().Get();
          return debris->IsSinking() || !body || body->IsSleeping();
        });
        if (asleep) restFrame = i;
      }
      if (retire && goneFrame < 0 && i % 10 == 0 && town.Pieces().empty()) goneFrame = i;
      const int settledFrom = retire ? goneFrame : restFrame;
      if (settledFrom >= 0 && i >= settledFrom + kSettledFrames && i > kFirstFrames) break;
    }
    const int settledFrom = retire ? goneFrame : restFrame;
    if (settledFrom < 0) {
      state.SkipWithError(retire ? "the pieces were not all gone in 40 s" : "the pieces were not all asleep in 40 s");
      return;
    }

    const std::vector<double> first(frames.begin(), frames.begin() + std::min<std::size_t>(frames.size(), kFirstFrames));
    const std::vector<double> settled(frames.end() - kSettledFrames, frames.end());
    state.SetIterationTime(Median(first));
    state.counters["break ms"] = Millis(breakFrame);
    state.counters["median ms"] = Millis(Median(first));
    state.counters["worst ms"] = Millis(*std::max_element(frames.begin(), frames.end()));
    state.counters["settled ms"] = Millis(Median(settled));
    state.counters["asleep s"] = restFrame * kFrame;
    if (retire) state.counters["gone s"] = goneFrame * kFrame;
    state.counters["pieces"] = static_cast<double>(taken.size());
    state.counters["step ms"] = Millis(firstSimulation / firstSteps);
    state.counters["bare step ms"] = Millis(bareSeconds / firstSteps);
    state.counters["physics x"] = firstSimulation / bareSeconds;
  }
}
BENCHMARK(BrokenTown)
    ->ArgNames({"map", "retire", "threads"})
    ->Args({3, 0, 8})
    ->Args({3, 0, 1})
    ->Args({3, 1, 8})
    ->Args({0, 0, 8})
    ->Args({0, 0, 1})
    ->Args({0, 1, 8})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// Draw calls

// The frame of the town, intact or a second after the blast (the pieces flying), gathered as
// the player gathers it and issued to a driver that does nothing: "batches" the frame's draw
// lists, "drawCalls" and "shadowDrawCalls" the calls issued; broken, "falling us" the median
// of the same over the frames of that first second, while the pieces move.
void TownDrawCalls(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  const bool broken = state.range(1) != 0;
  GameplayTown town(map);
  if (const std::string problem = town.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  Engine& engine = town.GetEngine();
  if (broken) {
    if (!town.SetOffBlast()) {
      state.SkipWithError("the town breaker could not be put in play");
      return;
    }
  }
  gl::Api null;
  null.LoadNull();
  gl::GlRenderer renderer(null);
  renderer.Init(engine.Log());
  FrameGatherer gatherer;
  FrameView frame;
  if (broken) {
    // The first second of the fall, each frame gathered and issued as the window does it: the
    // pieces moving are written into the merged geometry again every frame.
    std::vector<double> moving;
    for (int i = 0; i < 60; ++i) {
      engine.RunFrame(kFrame);
      const Clock::time_point start = Clock::now();
      gatherer.Gather(engine.GetWorld(), frame);
      renderer.Render(frame, {1280, 720});
      moving.push_back(Seconds(Clock::now() - start));
    }
    if (town.Pieces().empty()) {
      state.SkipWithError("the blast broke nothing");
      return;
    }
    state.counters["falling us"] = Median(moving) * 1e6;
  }
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, {1280, 720});
  }
  state.counters["batches"] = static_cast<double>(frame.opaque.size() + frame.transparent.size());
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
  state.counters["pieces"] = static_cast<double>(town.Pieces().size());
}
BENCHMARK(TownDrawCalls)
    ->ArgNames({"map", "broken"})
    ->Args({3, 0})
    ->Args({3, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Memory

// The real binary, headless, playing the gameplay scene of a map: the scene loaded, the town
// broken whole by the blast and five seconds of its fall; "peak MB" the process's peak resident
// memory (its maxrss).
void GameplayPeakMemory(benchmark::State& state) {
  HeadlessGame game("prefs set MyLevel " + std::to_string(state.range(0)) +
                    "\nprefs set Debris 0\nload Gameplay\nframes 30\n"
                    "call \"Game Manager\" GameManager.Category1MassiveAttack5\nwait 5\nquit\n");
  if (const std::string problem = game.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  long peak = 0;
  for (auto _ : state) {
    long run = 0;
    if (!game.Run(&run)) {
      state.SkipWithError("the game did not play the blast and quit cleanly");
      break;
    }
    peak = std::max(peak, run);
  }
  state.counters["peak MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(GameplayPeakMemory)->ArgName("map")->Arg(3)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

void AddTownTargets() {
  for (const auto& [map, town] : {std::pair{3, "day"}, std::pair{0, "night"}}) {
    const std::string m = std::to_string(map), name = std::string(town) + " town";
    const std::string kept = "BrokenTown/map:" + m + "/retire:0/threads:8/iterations:1/manual_time";
    const std::string keptOne = "BrokenTown/map:" + m + "/retire:0/threads:1/iterations:1/manual_time";
    const std::string retired = "BrokenTown/map:" + m + "/retire:1/threads:8/iterations:1/manual_time";
    AddTarget(CounterTarget(kept, "median ms", 8, name + " broken whole, 8 threads: median frame of 2 s (ms)"));
    AddTarget(CounterTarget(keptOne, "median ms", 12, name + " broken whole, 1 thread: median frame of 2 s (ms)"));
    AddTarget(CounterTarget(kept, "worst ms", 40, name + " broken whole: worst frame (ms)"));
    AddTarget(CounterTarget(kept, "settled ms", 1, name + " broken whole, at rest: frame (ms)"));
    AddTarget(CounterTarget(retired, "settled ms", 1, name + " broken whole, taken away: frame (ms)"));
    // The bare world steps on one thread, so the engine's step is compared on one too.
    AddTarget(CounterTarget(keptOne, "physics x", 1.1, name + " broken whole: step vs bare Bullet (x)"));
    for (const char* broken : {"0", "1"})
      AddTarget(CounterTarget("TownDrawCalls/map:" + m + "/broken:" + broken, "drawCalls", 39,
                              name + (broken[0] == '1' ? " broken" : " intact") + ": draw calls"));
    AddTarget(CounterTarget("GameplayPeakMemory/map:" + m + "/iterations:1/real_time", "peak MB", 300,
                            name + ": peak memory of the game, broken (MB)"));
  }
}

}  // namespace rubble::bench
