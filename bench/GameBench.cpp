// The game's content: loading the gameplay scene (the first time and again), a restart's reload,
// and the real binary's start-up to the first frame of the consent scene.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTargets.h"
#include "HeadlessGame.h"
#include "platform/app/Engine.h"
#include "platform/core/OpArg.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace rubble::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The gameplay scene of the real content, loaded from the file, woken and through its first
// frame (every Start has run): what a player waits for after the consent screen.
void LoadGameplayScene(benchmark::State& state) {
  Engine engine;
  if (!engine.Scenes().LoadBuildList()) state.SkipWithError("the build list cannot be read");
  for (auto _ : state) {
    if (!engine.Scenes().LoadNow("Gameplay")) {
      state.SkipWithError("the gameplay scene did not load");
      break;
    }
    engine.RunFrame(kFrame);
  }
  state.counters["objects"] = static_cast<double>(engine.GetWorld().ObjectCount());
}
BENCHMARK(LoadGameplayScene)->Unit(benchmark::kMillisecond);

// The same load the first time, as the player meets it after the consent screen: a fresh
// engine for each load, so that no template is in the store yet (the towns, their structures'
// pieces, the attacks' effects), with map `map` stored (3: the day town, 0: the night town).
void LoadGameplaySceneCold(benchmark::State& state) {
  std::size_t objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    engine->Prefs().SetInt("MyLevel", static_cast<int32_t>(state.range(0)));
    const bool listed = engine->Scenes().LoadBuildList();
    state.ResumeTiming();
    if (!listed || !engine->Scenes().LoadNow("Gameplay")) {
      state.SkipWithError("the gameplay scene did not load");
      break;
    }
    engine->RunFrame(kFrame);
    state.PauseTiming();
    objects = engine->GetWorld().ObjectCount();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(LoadGameplaySceneCold)->ArgName("map")->Arg(3)->Arg(0)->Unit(benchmark::kMillisecond);

// The restart button of the gameplay screen: the reload it asks for, at the end of its frame,
// and the first frame of the reloaded scene.
void RestartReload(benchmark::State& state) {
  Engine engine;
  if (!engine.Scenes().LoadBuildList() || !engine.Scenes().LoadNow("Gameplay")) {
    state.SkipWithError("the gameplay scene did not load");
    return;
  }
  engine.RunFrame(kFrame);
  for (auto _ : state) {
    SceneObject* manager = engine.GetWorld().FindPath("Game Manager");
    Component* component = manager ? FindComponentByType(*manager, "GameManager") : nullptr;
    const OperationInfo* restart = component ? component->Type().FindOperation("RestartSameLevel") : nullptr;
    if (!restart || !InvokeOperation(*component, *restart, OpArg())) {
      state.SkipWithError("the gameplay scene has no working GameManager.RestartSameLevel");
      break;
    }
    engine.RunFrame(kFrame);  // the reload, at the end of the frame
    engine.RunFrame(kFrame);  // the reloaded scene's first frame
  }
}
BENCHMARK(RestartReload)->Unit(benchmark::kMillisecond);

// The real binary started headless on a fresh install, run to the first frame of the consent
// scene and quit: process start, engine, content, build list and the first scene.
void StartupToConsentFrame(benchmark::State& state) {
  HeadlessGame game("frames 1\n");
  if (const std::string problem = game.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) {
    if (!game.Run()) {
      state.SkipWithError("the game did not run its first frame and quit cleanly");
      break;
    }
  }
}
// The time is the wall clock: the work is in the child process.
BENCHMARK(StartupToConsentFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

void AddGameTargets() {
  AddTarget(TimeTarget("LoadGameplayScene", 150000, "load the gameplay scene to its first frame (headless)"));
  AddTarget(TimeTarget("LoadGameplaySceneCold/map:3", 100000, "first load of the gameplay scene, day town (headless)"));
  AddTarget(TimeTarget("LoadGameplaySceneCold/map:0", 100000, "first load of the gameplay scene, night town (headless)"));
  AddTarget(TimeTarget("RestartReload", 150000, "a restart's reload of the gameplay scene (headless)"));
  AddTarget(TimeTarget("StartupToConsentFrame/real_time", 300000, "start-up to the consent scene's first frame (binary)"));
}

}  // namespace rubble::bench
