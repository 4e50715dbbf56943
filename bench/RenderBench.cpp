// Drawing 5,000 debris pieces of one material: how many draw calls, and what the CPU spends.

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "BenchTargets.h"
#include "platform/app/Engine.h"
#include "platform/player/SdlWindow.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GlRenderer.h"

namespace rubble::bench {
namespace {

// A content folder with the debris's one material.
EngineSettings DebrisSettings() {
  const auto root = std::filesystem::temp_directory_path() / "rubble-bench-render";
  std::filesystem::create_directories(root / "materials");
  std::ofstream(root / "materials" / "concrete.json")
      << R"({"format": "rubble-material", "version": 1, "shader": "lit", "colour": "#9a948c"})";
  EngineSettings settings;
  settings.contentRoot = root;
  return settings;
}

// Debris of a collapsed block: 5,000 chunks of a handful of shapes, one material, spread over
// a 60 m square in front of the camera, under a shadow-casting sun.
void MakeDebrisScene(Engine& engine) {
  World& world = engine.GetWorld();
  SceneObject& camera = world.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.transform.SetPosition({0, 25, -45});
  camera.transform.LookAt({0, 0, 10});
  camera.AddComponent<Camera>();
  SceneObject& sun = world.CreateObject("Sun");
  sun.transform.SetRotation(EulerDegrees({50, -30, 0}));
  Light& light = sun.AddComponent<Light>();
  light.type = LightType::Directional;
  light.shadows = true;
  const char* shapes[] = {"box", "sphere", "cylinder", "cone", "capsule", "box"};
  SceneObject& pile = world.CreateObject("Debris");
  for (int i = 0; i < 5000; ++i) {
    SceneObject& piece = world.CreateObject("Piece", &pile);
    piece.SetActive(false);
    piece.transform.SetPosition({static_cast<float>(i % 71) * 0.85f - 30, static_cast<float>(i % 7) * 0.3f,
                                 static_cast<float>(i / 71) * 0.85f - 20});
    piece.transform.SetRotation(EulerDegrees({static_cast<float>(i * 37 % 360), static_cast<float>(i * 53 % 360), 0}));
    MeshRenderer& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = shapes[i % 6];
    renderer.size = {0.6f, 0.4f, 0.5f};
    renderer.material = MaterialRef("concrete");
    piece.SetActive(true);
  }
}

void GatherDebrisFrame(benchmark::State& state) {
  Engine engine(DebrisSettings());
  MakeDebrisScene(engine);
  FrameGatherer gatherer;
  FrameView frame;
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    benchmark::DoNotOptimize(frame.instances.data());
  }
  state.counters["batches"] = static_cast<double>(frame.opaque.size() + frame.transparent.size());
  state.counters["instances"] = static_cast<double>(frame.instances.size());
}
BENCHMARK(GatherDebrisFrame);

// The engine's CPU side of a frame: gathering, then issuing every draw call to a driver that
// does nothing, so no GPU (or software rasteriser) work is counted.
void IssueDebrisFrame(benchmark::State& state) {
  Engine engine(DebrisSettings());
  gl::Api null;
  null.LoadNull();
  gl::GlRenderer renderer(null);
  renderer.Init(engine.Log());
  MakeDebrisScene(engine);
  FrameGatherer gatherer;
  FrameView frame;
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, {1280, 720});
  }
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
}
BENCHMARK(IssueDebrisFrame)->Unit(benchmark::kMicrosecond);

// The whole CPU side of a frame with a real GL context: gathering, then issuing the draw calls.
// It needs a display (run under xvfb-run); without one it is skipped.
void DrawDebrisFrame(benchmark::State& state) {
  Engine engine(DebrisSettings());
  SdlWindow window;
  WindowSettings settings;
  settings.width = 1280;
  settings.height = 720;
  if (!window.Open(settings, engine.Log())) {
    state.SkipWithError("no display (run the benchmarks under xvfb-run for this one)");
    return;
  }
  gl::GlRenderer renderer(window.Gl());
  if (!renderer.Init(engine.Log())) {
    state.SkipWithError("the renderer does not start");
    return;
  }
  MakeDebrisScene(engine);
  FrameGatherer gatherer;
  FrameView frame;
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, window.DrawableSize());
    // The GPU's own work is left out: it is finished outside the timed part.
    state.PauseTiming();
    window.Gl().Finish();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
}
BENCHMARK(DrawDebrisFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

void AddRenderTargets() {
  AddTarget(CounterTarget("GatherDebrisFrame", "batches", 20, "5,000 debris pieces: draw calls of the scene"));
  AddTarget(CounterTarget("IssueDebrisFrame", "drawCalls", 20, "5,000 debris pieces: draw calls issued"));
  AddTarget(TimeTarget("IssueDebrisFrame", 2000, "5,000 debris pieces: CPU side of a frame"));
}

}  // namespace rubble::bench
