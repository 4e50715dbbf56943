// Engine core: Update dispatch, waiting routines, allocation-free frames, cloning, scene loading.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "platform/app/Engine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::bench {

/// A behaviour whose Update does a little work, as a small game behaviour would.
class Ticker final : public Behaviour {
  RUBBLE_COMPONENT(Ticker)
public:
  void Update() override { total += step; }
  float step = 1;
  float total = 0;
};
RUBBLE_REGISTER(Ticker, type) { type.Field("step", &Ticker::step); }

/// A behaviour that waits in a routine, as delayed behaviours do.
class Waiter final : public Behaviour {
  RUBBLE_COMPONENT(Waiter)
public:
  void OnEnable() override { StartRoutine(everyFrame ? Tick() : Wait()); }
  Routine Wait() { co_await WaitForSeconds{1e9f}; }
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  bool everyFrame = false;
  int32_t ticks = 0;
};
RUBBLE_REGISTER(Waiter, type) { type.Field("everyFrame", &Waiter::everyFrame); }

/// A behaviour holding references to other objects and components, to be remapped by a clone.
class Linked final : public Behaviour {
  RUBBLE_COMPONENT(Linked)
public:
  Ref<SceneObject> target;
  Ref<Linked> peer;
  std::vector<Ref<SceneObject>> group;
  glm::vec3 offset{0, 1, 0};
  float speed = 2;
};
RUBBLE_REGISTER(Linked, type) {
  type.Field("target", &Linked::target)
      .Field("peer", &Linked::peer)
      .Field("group", &Linked::group)
      .Field("offset", &Linked::offset)
      .Field("speed", &Linked::speed);
}

namespace {

constexpr double kFrame = 1.0 / 60.0;

// 10,000 behaviours on their own objects, started, as a scene would hold them.
std::vector<Ticker*> MakeTickers(Engine& engine) {
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 10000; ++i) tickers.push_back(&engine.GetWorld().CreateObject("Ticker").AddComponent<Ticker>());
  engine.GetWorld().RunStarts();
  return tickers;
}

// The baseline: the same behaviours' Update called in a bare loop of virtual calls, so the
// difference is what the engine's dispatch adds (holes, the callback boundary).
void BareVirtualLoop(benchmark::State& state) {
  Engine engine;
  std::vector<Component*> items;
  for (Ticker* ticker : MakeTickers(engine)) items.push_back(ticker);
  for (auto _ : state) {
    for (Component* item : items) item->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BareVirtualLoop);

void UpdateDispatch(benchmark::State& state) {
  Engine engine;
  MakeTickers(engine);
  for (auto _ : state) {
    engine.GetWorld().RunUpdates();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(UpdateDispatch);

// For comparison only: virtual calls on small objects packed together, the best case for the
// cache, which no scene's behaviours enjoy.
struct PackedBase {
  virtual ~PackedBase() = default;
  virtual void Update() = 0;
};
struct PackedTicker final : PackedBase {
  void Update() override { total += step; }
  float step = 1;
  float total = 0;
};

void PackedVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PackedBase>> owned;
  std::vector<PackedBase*> items;
  for (int i = 0; i < 10000; ++i) {
    owned.push_back(std::make_unique<PackedTicker>());
    items.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (PackedBase* item : items) item->Update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(PackedVirtualLoop);

void FrameWithWaitingRoutines(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.GetWorld().CreateObject("Waiter").AddComponent<Waiter>();
  engine.RunFrame(kFrame);
  for (auto _ : state) engine.RunFrame(kFrame);
}
BENCHMARK(FrameWithWaitingRoutines);

void SteadyFrameAllocations(benchmark::State& state) {
  Engine engine;
  World& world = engine.GetWorld();
  for (int i = 0; i < 2000; ++i) world.CreateObject("Ticker").AddComponent<Ticker>();
  for (int i = 0; i < 500; ++i) world.CreateObject("Waiter").AddComponent<Waiter>();
  for (int i = 0; i < 500; ++i) {
    SceneObject& ticking = world.CreateObject("Ticking");
    ticking.SetActive(false);
    ticking.AddComponent<Waiter>().everyFrame = true;
    ticking.SetActive(true);
  }
  for (int i = 0; i < 10; ++i) engine.RunFrame(kFrame);  // past the first frames' Starts
  long long frames = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    engine.RunFrame(kFrame);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(SteadyFrameAllocations);

// A template of 100 objects: a root with ten branches of nine leaves, each with a behaviour
// pointing at its branch, a sibling and the root.
SceneObject& MakeHundredObjectTemplate(World& world) {
  SceneObject& root = world.CreateTemplateObject("Building");
  for (int b = 0; b < 11; ++b) {
    SceneObject& branch = world.CreateTemplateObject("Branch", &root);
    Linked* previous = nullptr;
    for (int l = 0; l < (b < 10 ? 8 : 9); ++l) {
      SceneObject& leaf = world.CreateTemplateObject("Piece", &branch);
      leaf.transform.SetLocalPosition({static_cast<float>(l), static_cast<float>(b), 0});
      Linked& linked = leaf.AddComponent<Linked>();
      linked.target = &branch;
      linked.group = {&root, &branch};
      if (previous) linked.peer = previous;
      previous = &linked;
    }
  }
  return root;
}

void CloneHundredObjects(benchmark::State& state) {
  Engine engine;
  World& world = engine.GetWorld();
  SceneObject& original = MakeHundredObjectTemplate(world);
  std::vector<SceneObject*> clones;
  for (auto _ : state) {
    clones.push_back(&world.Clone(original, {1, 2, 3}, glm::quat(1, 0, 0, 0)));
    if (clones.size() == 64) {
      state.PauseTiming();
      for (SceneObject* clone : clones) world.DestroyNow(*clone);
      clones.clear();
      state.ResumeTiming();
    }
  }
  state.counters["objects"] = static_cast<double>(original.GetComponentsInChildren<Linked>(true).size() + 12);
}
BENCHMARK(CloneHundredObjects);

// A scene file of 5,000 objects with a behaviour each, written once to a temporary content folder.
std::filesystem::path WriteBigScene() {
  const auto root = std::filesystem::temp_directory_path() / "rubble-bench-content";
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "build.json") << R"({"format": "rubble-build", "version": 1, "scenes": ["Big"]})";
  nlohmann::json objects = nlohmann::json::array();
  int id = 1;
  for (int group = 0; group < 50; ++group) {
    nlohmann::json children = nlohmann::json::array();
    const int groupId = id++;
    for (int i = 0; i < 99; ++i) {
      children.push_back({{"id", id++},
                          {"name", "Piece " + std::to_string(i)},
                          {"tag", "break"},
                          {"position", {i * 0.5, group * 2.0, 0}},
                          {"euler", {0, i * 3.0, 0}},
                          {"components",
                           {{{"type", "Linked"},
                             {"fields",
                              {{"target", {{"ref", groupId}}},
                               {"group", {{{"ref", groupId}}, {{"ref", 1}}}},
                               {"offset", {0, 1, 0}},
                               {"speed", 3.5}}}}}}});
    }
    objects.push_back({{"id", groupId}, {"name", "Building " + std::to_string(group)},
                       {"components", {{{"type", "Ticker"}, {"fields", {{"step", 0.5}}}}}},
                       {"children", std::move(children)}});
  }
  nlohmann::json scene = {{"format", "rubble-scene"}, {"version", 1}, {"objects", std::move(objects)}};
  std::ofstream(root / "scenes" / "Big.json") << scene.dump(1);
  return root;
}

void LoadFiveThousandObjectScene(benchmark::State& state) {
  EngineSettings settings;
  settings.contentRoot = WriteBigScene();
  Engine engine(settings);
  engine.Scenes().LoadBuildList();
  for (auto _ : state) {
    if (!engine.Scenes().LoadNow("Big")) state.SkipWithError("the scene did not load");
  }
  state.counters["objects"] = static_cast<double>(engine.GetWorld().ObjectCount());
}
BENCHMARK(LoadFiveThousandObjectScene)->Unit(benchmark::kMillisecond);

// A scene of 200,000 roots made in the running scene, then left for an empty scene file, as a
// scene change leaves the old scene: the figure is the unloading.
void UnloadTwoHundredThousandRoots(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / "rubble-bench-unload";
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "build.json") << R"({"format": "rubble-build", "version": 1, "scenes": ["Empty"]})";
  std::ofstream(root / "scenes" / "Empty.json") << R"({"format": "rubble-scene", "version": 1, "objects": []})";
  EngineSettings settings;
  settings.contentRoot = root;
  Engine engine(settings);
  engine.Scenes().LoadBuildList();
  World& world = engine.GetWorld();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 200000; ++i) world.CreateObject("Root");
    state.ResumeTiming();
    if (!engine.Scenes().LoadNow("Empty")) state.SkipWithError("the scene did not load");
  }
  if (world.ObjectCount() != 0) state.SkipWithError("objects were left behind");
}
BENCHMARK(UnloadTwoHundredThousandRoots)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace rubble::bench

namespace rubble::bench {

void AddCoreTargets() {
  AddTarget(RatioTarget("UpdateDispatch", "BareVirtualLoop", 1.5, "Update over 10,000 behaviours vs bare virtual loop"));
  AddTarget(TimeTarget("FrameWithWaitingRoutines", 50, "frame with 1,000 waiting routines"));
  AddTarget(CounterTarget("SteadyFrameAllocations", "allocs/frame", 0, "heap allocations per steady frame"));
  AddTarget(TimeTarget("CloneHundredObjects", 200, "clone a 100-object template"));
  AddTarget(TimeTarget("LoadFiveThousandObjectScene", 100000, "load a 5,000-object scene file"));
  AddTarget(TimeTarget("UnloadTwoHundredThousandRoots", 200000, "unload a scene of 200,000 roots"));
}

}  // namespace rubble::bench
