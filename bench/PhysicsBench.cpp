// Physics: the engine's step, on one thread and on several, against a bare Bullet world with
// the same bodies in the same run, while they move and while they sleep, and ray casts into a
// crowded scene.
//
// The bare world (BareWorld.h) is set up as the engine sets up its own, so that the difference
// at one thread is what the engine adds: its bodies and colliders, the transforms written
// back, the sleep and contact bookkeeping. It runs in this process on the engine's Bullet, and
// in a program of its own on the system's shared Bullet, which the game would step on without
// the engine's build of it.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "AllocationCounter.h"
#include "BareWorld.h"
#include "BenchTargets.h"
#include "EngineScene.h"
#include "TownDebris.h"
#include "platform/app/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"

namespace rubble::bench {
namespace {

// Iterations of the bare world on the system's Bullet: one run of its program each.
constexpr int kDebianCollapses = 5;
constexpr int kDebianRestingSteps = 2000;

// The first two seconds after the start, built afresh for each iteration. With `again`, the
// world goes through them once first and the bodies are put back where they started: Bullet's
// pools and arrays have grown to the scene, as a game's world has after its first collapse.
template <class Scene, class... Extra>
void Moving(benchmark::State& state, const std::vector<Start>& starts, bool pieces, bool again, Extra... extra) {
  long long steps = 0, allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>(starts, pieces, extra...);
    if constexpr (requires { scene->Restart(starts); }) {
      if (again) {
        for (int i = 0; i < kMovingSteps; ++i) scene->Step();
        scene->Restart(starts);
      }
    }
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
template <class Scene, class... Extra>
void Sleeping(benchmark::State& state, const std::vector<Start>& starts, bool pieces, Extra... extra) {
  Scene scene(starts, pieces, extra...);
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

// The engine's benchmarks take the thread count as their argument.
int Threads(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void BareBoxesMoving(benchmark::State& state) { Moving<BareWorld>(state, LooseBoxes(), false, false); }
void EngineBoxesMoving(benchmark::State& state) { Moving<EngineScene>(state, LooseBoxes(), false, false, Threads(state)); }
void BareBoxesSleeping(benchmark::State& state) { Sleeping<BareWorld>(state, LooseBoxes(), false); }
void EngineBoxesSleeping(benchmark::State& state) { Sleeping<EngineScene>(state, LooseBoxes(), false, Threads(state)); }
void BareTowersCollapsing(benchmark::State& state) { Moving<BareWorld>(state, PushedTowers(), true, false); }
void EngineTowersCollapsing(benchmark::State& state) { Moving<EngineScene>(state, PushedTowers(), true, false, Threads(state)); }
void EngineTowersCollapsingAgain(benchmark::State& state) {
  Moving<EngineScene>(state, PushedTowers(), true, true, Threads(state));
}
void BareTowersSleeping(benchmark::State& state) { Sleeping<BareWorld>(state, PushedTowers(), true); }
void EngineTowersSleeping(benchmark::State& state) { Sleeping<EngineScene>(state, PushedTowers(), true, Threads(state)); }
BENCHMARK(BareBoxesMoving)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineBoxesMoving)->ArgName("threads")->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareBoxesSleeping);
BENCHMARK(EngineBoxesSleeping)->ArgName("threads")->Arg(1)->Arg(8);
BENCHMARK(BareTowersCollapsing)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTowersCollapsing)->ArgName("threads")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineTowersCollapsingAgain)->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BareTowersSleeping);
BENCHMARK(EngineTowersSleeping)->ArgName("threads")->Arg(1)->Arg(8);

// The bare world on the system's Bullet: its program run once for all the iterations of a
// run, each of which takes the time the program measured. Timed as Moving and Sleeping time
// the bare world here: the towers' first 100 steps, built afresh each time; one step at rest.
void DebianWorld(benchmark::State& state, const char* scene) {
#ifdef RUBBLE_DEBIAN_WORLD
  const char* program = RUBBLE_DEBIAN_WORLD;
#else
  const char* program = "";
#endif
  if (!*program || !std::filesystem::exists(program)) {
    state.SkipWithError("the bare world on the system's Bullet is not built (rubble_bench_debian_world)");
    return;
  }
  const std::string command = std::string("'") + program + "' " + scene + " " + std::to_string(state.max_iterations);
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    state.SkipWithError("rubble_bench_debian_world could not be started");
    return;
  }
  std::vector<double> times;
  int rocking = 0;
  char key[16];
  double value;
  while (std::fscanf(pipe, "%15s %lf", key, &value) == 2) {
    if (std::string(key) == "seconds") times.push_back(value);
    else if (std::string(key) == "rocking") rocking = static_cast<int>(value);
  }
  const int status = pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      times.size() != static_cast<std::size_t>(state.max_iterations)) {
    state.SkipWithError(WIFEXITED(status) && WEXITSTATUS(status) == 1 ? "the scene did not stay at rest"
                                                                        : "rubble_bench_debian_world failed");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) state.SetIterationTime(times[next++]);
  if (std::string(scene) == "sleeping") state.counters["rocking"] = rocking;
}
void DebianTowersCollapsing(benchmark::State& state) { DebianWorld(state, "collapsing"); }
void DebianTowersSleeping(benchmark::State& state) { DebianWorld(state, "sleeping"); }
BENCHMARK(DebianTowersCollapsing)->Iterations(kDebianCollapses)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DebianTowersSleeping)->Iterations(kDebianRestingSteps)->UseManualTime();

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
  AddTarget(RatioTarget("EngineBoxesMoving/threads:1", "BareBoxesMoving", 1.2, "2,000 boxes dropped: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineBoxesSleeping/threads:1", "BareBoxesSleeping", 1.2, "2,000 boxes at rest: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineTowersCollapsing/threads:1", "BareTowersCollapsing", 1.2,
                        "1,600 tower pieces collapsing: step vs bare Bullet"));
  AddTarget(RatioTarget("EngineTowersSleeping/threads:1", "BareTowersSleeping", 1.2,
                        "1,600 tower pieces at rest: step vs bare Bullet"));
  AddTarget(CounterTarget("EngineBoxesSleeping/threads:1", "allocs/step", 0, "heap allocations per step at rest"));
  // Against the system's Bullet on one thread, which the game would otherwise step on.
  const std::string debianCollapsing =
      "DebianTowersCollapsing/iterations:" + std::to_string(kDebianCollapses) + "/manual_time";
  const std::string debianSleeping =
      "DebianTowersSleeping/iterations:" + std::to_string(kDebianRestingSteps) + "/manual_time";
  AddTarget(RatioTarget("EngineTowersCollapsing/threads:8", debianCollapsing, 0.5,
                        "1,600 tower pieces collapsing, 8 threads: vs system Bullet"));
  for (const char* threads : {"1", "8"})
    AddTarget(RatioTarget(std::string("EngineTowersSleeping/threads:") + threads, debianSleeping, 0.6,
                          std::string("1,600 tower pieces at rest, ") + threads + (threads[0] == '1' ? " thread" : " threads") +
                              ": vs system Bullet"));
  // A world's first collapse grows Bullet's arrays to the scene; the next allocates nothing.
  AddTarget(CounterTarget("EngineTowersCollapsingAgain/threads:8", "allocs/step", 0,
                          "heap allocations per step collapsing again, 8 threads"));
  AddTarget(CounterTarget("EngineTowersSleeping/threads:8", "allocs/step", 0,
                          "heap allocations per step at rest, 8 threads"));
  AddTarget(TimeTarget("RaycastFiveThousandColliders", 20, "ray cast into 5,000 colliders"));
  AddTarget(TimeTarget("ActivateTownHulls", 30000, "2,000 bodies of their own hulls made at once"));
}

}  // namespace rubble::bench
