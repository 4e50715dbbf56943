// The attack panels while they are closed: the gameplay screen's frame (the engine's frame and
// its user interface turned into quads) with the category buttons showing and every category
// panel, marker and the upper panel closed, against the same scene with those objects taken out.
// Closed panels must cost nothing: the same time within noise and no heap allocation of their own
// per frame.

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "platform/app/Engine.h"
#include "platform/core/OpArg.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiPainter.h"

namespace rubble::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const std::string kPanels = "Canvas/Gameplay UI/Gameplay Buttons/Attack Panels/";
// What the panels add to the screen that stays out of sight while they are closed.
const char* const kClosedParts[] = {"Category 1 Panel",  "Category 2 Panel",  "Category 3 Panel", "Category 1 Marker",
                                    "Category 2 Marker", "Category 3 Marker", "Upper Panel"};

// The gameplay scene of the real content on its gameplay screen, settled for a second; with
// `withoutPanels` the closed panels' objects are destroyed first. Empty when it goes wrong.
std::string PrepareGameplayScreen(Engine& engine, bool withoutPanels) {
  if (!engine.Scenes().LoadBuildList() || !engine.Scenes().LoadNow("Gameplay")) return "the gameplay scene did not load";
  engine.RunFrame(kFrame);
  World& world = engine.GetWorld();
  SceneObject* manager = world.FindPath("Game Manager");
  Component* component = manager ? FindComponentByType(*manager, "GameManager") : nullptr;
  const OperationInfo* start = component ? component->Type().FindOperation("StartGameplay") : nullptr;
  if (!start || !InvokeOperation(*component, *start, OpArg())) return "no working GameManager.StartGameplay";
  for (const char* part : kClosedParts) {
    SceneObject* object = world.FindPath(kPanels + part);
    if (!object) return kPanels + part + " is missing";
    if (object->IsActiveInHierarchy()) return kPanels + part + " is open";
    if (withoutPanels) world.Destroy(*object);
  }
  for (int i = 0; i < 60; ++i) engine.RunFrame(kFrame);
  return "";
}

void GameplayScreenFrame(benchmark::State& state) {
  const bool withoutPanels = state.range(0) != 0;
  state.SetLabel(withoutPanels ? "panels removed" : "panels closed");
  Engine engine;
  if (const std::string problem = PrepareGameplayScreen(engine, withoutPanels); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  UiPainter painter(engine.Sprites(), {}, engine.Log());
  UiDrawList list;
  painter.Paint(engine.GetWorld(), list);  // sprites and glyphs into the atlas once
  long long frames = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    engine.RunFrame(kFrame);
    painter.Paint(engine.GetWorld(), list);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(engine.GetWorld().ObjectCount());
}
BENCHMARK(GameplayScreenFrame)->ArgName("removed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The user interface alone, the part of the frame where the panels' objects live.
void GameplayScreenUi(benchmark::State& state) {
  const bool withoutPanels = state.range(0) != 0;
  state.SetLabel(withoutPanels ? "panels removed" : "panels closed");
  Engine engine;
  if (const std::string problem = PrepareGameplayScreen(engine, withoutPanels); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  UiPainter painter(engine.Sprites(), {}, engine.Log());
  UiDrawList list;
  painter.Paint(engine.GetWorld(), list);
  long long frames = 0;
  const long long before = AllocationCount();
  for (auto _ : state) {
    painter.Paint(engine.GetWorld(), list);
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(GameplayScreenUi)->ArgName("removed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The heap allocations of the gameplay screen's frames with the panels closed, beyond those of
// the same frames with the panels' objects removed (the rest of the screen allocates its own).
void ClosedPanelsAllocations(benchmark::State& state) {
  constexpr int kFrames = 600;
  double perFrame[2] = {0, 0};
  for (auto _ : state) {
    for (const bool withoutPanels : {false, true}) {
      Engine engine;
      if (const std::string problem = PrepareGameplayScreen(engine, withoutPanels); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
      }
      UiPainter painter(engine.Sprites(), {}, engine.Log());
      UiDrawList list;
      painter.Paint(engine.GetWorld(), list);
      const long long before = AllocationCount();
      for (int i = 0; i < kFrames; ++i) {
        engine.RunFrame(kFrame);
        painter.Paint(engine.GetWorld(), list);
      }
      perFrame[withoutPanels ? 1 : 0] = static_cast<double>(AllocationCount() - before) / kFrames;
    }
  }
  state.counters["closed allocs/frame"] = perFrame[0];
  state.counters["removed allocs/frame"] = perFrame[1];
  state.counters["panel allocs/frame"] = perFrame[0] - perFrame[1];
}
BENCHMARK(ClosedPanelsAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void AddPanelTargets() {
  AddTarget(RatioTarget("GameplayScreenFrame/removed:0", "GameplayScreenFrame/removed:1", 1.10,
                        "gameplay screen frame, closed attack panels against none"));
  AddTarget(RatioTarget("GameplayScreenUi/removed:0", "GameplayScreenUi/removed:1", 1.10,
                        "gameplay screen's interface, closed attack panels against none"));
  AddTarget(CounterTarget("ClosedPanelsAllocations/iterations:1", "panel allocs/frame", 0,
                          "heap allocations per gameplay screen frame from the closed attack panels"));
}

}  // namespace rubble::bench
