// The attack panels while they are closed: the gameplay screen's frame (the engine's frame and
// its user interface turned into quads) with the category buttons showing and every category
// panel, marker and the upper panel closed, against the same scene with those objects taken out.
// Closed panels must cost nothing: the same time within noise and no heap allocation of their own
// per frame.

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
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
// `withoutPanels` the closed panels' objects are destroyed first. What went wrong, or empty.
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

// One frame of each screen on its own: the engine's frame and the interface turned into quads.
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

// Both screens side by side, in rounds that alternate between them so that the machine's load
// weighs on both alike: "closed/removed" is the median over the rounds of the closed screen's
// time per frame over the bare one's.
void ClosedPanelsFrameRatio(benchmark::State& state) {
  constexpr int kFramesPerRound = 40;
  Engine closed;
  Engine removed;
  for (auto [engine, withoutPanels] : {std::pair{&closed, false}, std::pair{&removed, true}})
    if (const std::string problem = PrepareGameplayScreen(*engine, withoutPanels); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
  UiPainter closedPainter(closed.Sprites(), {}, closed.Log());
  UiPainter removedPainter(removed.Sprites(), {}, removed.Log());
  UiDrawList list;
  closedPainter.Paint(closed.GetWorld(), list);
  removedPainter.Paint(removed.GetWorld(), list);
  const auto round = [&](Engine& engine, UiPainter& painter) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFramesPerRound; ++i) {
      engine.RunFrame(kFrame);
      painter.Paint(engine.GetWorld(), list);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFramesPerRound;
  };
  std::vector<double> ratios;
  double closedTotal = 0, removedTotal = 0;
  for (auto _ : state) {
    const double withPanels = round(closed, closedPainter);
    const double without = round(removed, removedPainter);
    closedTotal += withPanels;
    removedTotal += without;
    ratios.push_back(withPanels / without);
  }
  std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
  const double rounds = static_cast<double>(ratios.size());
  state.counters["closed us/frame"] = closedTotal / rounds * 1e6;
  state.counters["removed us/frame"] = removedTotal / rounds * 1e6;
  state.counters["closed/removed"] = ratios[ratios.size() / 2];
}
BENCHMARK(ClosedPanelsFrameRatio)->Unit(benchmark::kMillisecond);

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
  AddTarget(CounterTarget("ClosedPanelsFrameRatio", "closed/removed", 1.05,
                          "gameplay screen frame, closed attack panels against none (median ratio)"));
  AddTarget(CounterTarget("ClosedPanelsAllocations/iterations:1", "panel allocs/frame", 0,
                          "heap allocations per gameplay screen frame from the closed attack panels"));
}

}  // namespace rubble::bench
