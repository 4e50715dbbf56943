// Drawing debris: 5,000 pieces of a handful of shapes, and 2,000 pieces of a town's broken
// buildings, each of its own mesh from the structures' piece packs; how many draw calls, and
// what the CPU spends.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "TownDebris.h"
#include "platform/app/Engine.h"
#include "platform/assets/PiecePack.h"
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

// After a blast: every piece of 50 structures lies in view, 2,000 meshes, one material.
std::vector<Transform*> MakeTownDebris(Engine& engine) {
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
  std::vector<Transform*> pieces;
  SceneObject& town = world.CreateObject("Town");
  for (int i = 0; i < kTownPieces; ++i) {
    SceneObject& piece = world.CreateObject("Piece", &town);
    piece.SetActive(false);
    piece.transform.SetPosition({static_cast<float>(i % 50) * 1.2f - 30, static_cast<float>(i % 3) * 0.3f,
                                 static_cast<float>(i / 50) * 1.2f - 20});
    piece.transform.SetRotation(EulerDegrees({static_cast<float>(i * 37 % 360), static_cast<float>(i * 53 % 360), 0}));
    MeshRenderer& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = TownPiece(i);
    renderer.material = MaterialRef("plaster");
    piece.SetActive(true);
    pieces.push_back(&piece.transform);
  }
  return pieces;
}

// Reading one structure's pack of 40 pieces, as the library does on first use of any of them.
void ReadTownPack(benchmark::State& state) {
  const std::filesystem::path file = TownSettings().contentRoot / "meshes" / "town" / "block0.rpk";
  std::ifstream stream(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::size_t vertices = 0;
  for (auto _ : state) {
    const PiecePack pack = PiecePack::Decode(bytes, "block0.rpk");
    vertices = 0;
    for (const PiecePack::Piece& piece : pack.pieces) vertices += piece.mesh.positions.size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(ReadTownPack)->Unit(benchmark::kMicrosecond);

// Every piece a little further along its flight, as the physics would have put them.
void FlyOn(const std::vector<Transform*>& pieces, int frame) {
  const float step = (frame % 2 ? 0.01f : -0.01f);
  for (Transform* piece : pieces) piece->SetPosition(piece->Position() + glm::vec3(0, step, step));
}

void CountTown(benchmark::State& state, const FrameView& frame) {
  state.counters["batches"] = static_cast<double>(frame.opaque.size() + frame.transparent.size());
  state.counters["mergedVertices"] = static_cast<double>(frame.merged.Vertices().size());
}

// What the frame's CPU side cost before merging: each of the 2,000 meshes an instanced batch.
void GatherTownUnmerged(benchmark::State& state) {
  Engine engine(TownSettings());
  MakeTownDebris(engine);
  FrameGatherer gatherer;
  gatherer.mergeSmallMeshes = false;
  FrameView frame;
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    benchmark::DoNotOptimize(frame.instances.data());
  }
  CountTown(state, frame);
}
BENCHMARK(GatherTownUnmerged)->Unit(benchmark::kMicrosecond);

void GatherTownSleeping(benchmark::State& state) {
  Engine engine(TownSettings());
  MakeTownDebris(engine);
  FrameGatherer gatherer;
  FrameView frame;
  for (auto _ : state) {
    gatherer.Gather(engine.GetWorld(), frame);
    benchmark::DoNotOptimize(frame.merged.Vertices().data());
  }
  CountTown(state, frame);
}
BENCHMARK(GatherTownSleeping)->Unit(benchmark::kMicrosecond);

void GatherTownMoving(benchmark::State& state) {
  Engine engine(TownSettings());
  const std::vector<Transform*> pieces = MakeTownDebris(engine);
  FrameGatherer gatherer;
  FrameView frame;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FlyOn(pieces, ++frames);
    state.ResumeTiming();
    gatherer.Gather(engine.GetWorld(), frame);
    benchmark::DoNotOptimize(frame.merged.Vertices().data());
  }
  CountTown(state, frame);
}
BENCHMARK(GatherTownMoving)->Unit(benchmark::kMicrosecond);

// Gathering, merging and issuing every draw call to a driver that does nothing, with all the
// pieces moving or all asleep.
void IssueTownFrame(benchmark::State& state, bool moving) {
  Engine engine(TownSettings());
  gl::Api null;
  null.LoadNull();
  gl::GlRenderer renderer(null);
  renderer.Init(engine.Log());
  const std::vector<Transform*> pieces = MakeTownDebris(engine);
  FrameGatherer gatherer;
  FrameView frame;
  int frames = 0;
  long long allocations = 0;
  for (auto _ : state) {
    ++frames;
    if (moving) {
      state.PauseTiming();
      FlyOn(pieces, frames);
      state.ResumeTiming();
    }
    // The first frame lays everything out; from then on the buffers are reused.
    const long long before = AllocationCount();
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, {1280, 720});
    if (frames > 1) allocations += AllocationCount() - before;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
  // The sky's call is not the pieces'.
  state.counters["pieceDrawCalls"] = renderer.Stats().drawCalls + renderer.Stats().shadowDrawCalls - 1;
  state.counters["uploadedVertices"] = static_cast<double>(renderer.Stats().mergedUploads);
}
void IssueTownMoving(benchmark::State& state) { IssueTownFrame(state, true); }
void IssueTownSleeping(benchmark::State& state) { IssueTownFrame(state, false); }
BENCHMARK(IssueTownMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(IssueTownSleeping)->Unit(benchmark::kMicrosecond);

// The same with a real GL context, uploads included (run under xvfb-run; skipped without a
// display). The GPU's own work is finished outside the timed part.
void DrawTownMoving(benchmark::State& state) {
  Engine engine(TownSettings());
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
  const std::vector<Transform*> pieces = MakeTownDebris(engine);
  FrameGatherer gatherer;
  FrameView frame;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FlyOn(pieces, ++frames);
    state.ResumeTiming();
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, window.DrawableSize());
    state.PauseTiming();
    window.Gl().Finish();
    state.ResumeTiming();
  }
  state.counters["drawCalls"] = renderer.Stats().drawCalls;
  state.counters["shadowDrawCalls"] = renderer.Stats().shadowDrawCalls;
}
BENCHMARK(DrawTownMoving)->Unit(benchmark::kMicrosecond);

}  // namespace

void AddRenderTargets() {
  AddTarget(CounterTarget("GatherDebrisFrame", "batches", 20, "5,000 debris pieces: draw calls of the scene"));
  AddTarget(CounterTarget("IssueDebrisFrame", "drawCalls", 20, "5,000 debris pieces: draw calls issued"));
  AddTarget(TimeTarget("IssueDebrisFrame", 2000, "5,000 debris pieces: CPU side of a frame"));
  AddTarget(CounterTarget("GatherTownMoving", "batches", 9, "2,000 unique pieces: draw calls of the scene"));
  AddTarget(CounterTarget("IssueTownMoving", "pieceDrawCalls", 9, "2,000 unique pieces: draws, shadows too"));
  AddTarget(TimeTarget("GatherTownMoving", 2000, "2,000 unique pieces, all moving: gathering"));
  AddTarget(TimeTarget("IssueTownMoving", 2000, "2,000 unique pieces, all moving: CPU side"));
  AddTarget(CounterTarget("IssueTownMoving", "allocs/frame", 0, "2,000 unique pieces, all moving: heap allocations"));
  AddTarget(CounterTarget("IssueTownSleeping", "allocs/frame", 0, "2,000 unique pieces asleep: heap allocations"));
  AddTarget(CounterTarget("IssueTownSleeping", "uploadedVertices", 0, "2,000 unique pieces asleep: vertices sent"));
  AddTarget(RatioTarget("GatherTownSleeping", "GatherTownUnmerged", 1.5,
                        "2,000 unique pieces asleep: gathering, vs unmerged"));
}

}  // namespace rubble::bench
