// Drawing debris: 5,000 pieces of a handful of shapes, and 2,000 pieces of a town's broken
// buildings, each of its own mesh from the structures' piece packs; how many draw calls, and
// what the CPU spends.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include "BenchTargets.h"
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

constexpr int kPacks = 50, kPiecesAPack = 40;

// A convex chunk of wall: a prism of 5 to 9 uneven sides, flat-shaded (30 to 54 vertices),
// coloured as wall outside and bare concrete where it broke, a lit window on some; its hull
// is its corners.
PiecePack::Piece DebrisPiece(uint32_t seed) {
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const int sides = 5 + static_cast<int>(random() * 5);
  const float height = 0.2f + random() * 0.5f;
  std::vector<glm::vec3> ring;
  for (int i = 0; i < sides; ++i) {
    const float angle = 6.2831853f * (static_cast<float>(i) + random() * 0.5f) / static_cast<float>(sides);
    const float radius = 0.25f + random() * 0.3f;
    ring.emplace_back(std::cos(angle) * radius, 0, -std::sin(angle) * radius);
  }
  PiecePack::Piece piece;
  MeshData& mesh = piece.mesh;
  const glm::vec4 wall(0.78f, 0.72f, 0.64f, 0), inner(0.55f, 0.54f, 0.52f, 0), window(1, 0.85f, 0.45f, 1);
  const int lit = random() < 0.3f ? static_cast<int>(random() * static_cast<float>(sides)) : -1;
  auto add = [&](glm::vec3 position, glm::vec3 normal, glm::vec4 colour) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.colours.push_back(colour);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  };
  const glm::vec3 up(0, height / 2, 0);
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 a = ring[static_cast<std::size_t>(i)], b = ring[static_cast<std::size_t>((i + 1) % sides)];
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, glm::vec3(0, 1, 0)));
    const glm::vec4 colour = i == lit ? window : i % 2 ? wall : inner;
    const uint32_t first = add(a - up, normal, colour);
    add(b - up, normal, colour);
    add(b + up, normal, colour);
    add(a + up, normal, colour);
    mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  }
  for (const float facing : {1.0f, -1.0f}) {
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : ring) add(corner + up * facing, {0, facing, 0}, inner);
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(sides); ++i) {
      if (facing > 0) mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
      else mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
    }
  }
  for (const glm::vec3& corner : ring) {
    piece.hull.push_back(corner + up);
    piece.hull.push_back(corner - up);
  }
  return piece;
}

// A content folder with the town's wall material and the piece packs of 50 broken structures.
EngineSettings TownSettings() {
  const auto root = std::filesystem::temp_directory_path() / "rubble-bench-town";
  std::filesystem::create_directories(root / "materials");
  std::filesystem::create_directories(root / "meshes" / "town");
  std::ofstream(root / "materials" / "plaster.json")
      << R"({"format": "rubble-material", "version": 1, "shader": "lit", "colour": "#ffffff"})";
  for (int pack = 0; pack < kPacks; ++pack) {
    PiecePack pieces;
    for (int i = 0; i < kPiecesAPack; ++i) pieces.pieces.push_back(DebrisPiece(static_cast<uint32_t>(pack * 1000 + i)));
    pieces.Save(root / "meshes" / "town" / ("block" + std::to_string(pack) + ".rpk"));
  }
  EngineSettings settings;
  settings.contentRoot = root;
  return settings;
}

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
  for (int i = 0; i < kPacks * kPiecesAPack; ++i) {
    SceneObject& piece = world.CreateObject("Piece", &town);
    piece.SetActive(false);
    piece.transform.SetPosition({static_cast<float>(i % 50) * 1.2f - 30, static_cast<float>(i % 3) * 0.3f,
                                 static_cast<float>(i / 50) * 1.2f - 20});
    piece.transform.SetRotation(EulerDegrees({static_cast<float>(i * 37 % 360), static_cast<float>(i * 53 % 360), 0}));
    MeshRenderer& renderer = piece.AddComponent<MeshRenderer>();
    renderer.mesh = "town/block" + std::to_string(i / kPiecesAPack) + "#" + std::to_string(i % kPiecesAPack);
    renderer.material = MaterialRef("plaster");
    piece.SetActive(true);
    pieces.push_back(&piece.transform);
  }
  return pieces;
}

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
  for (auto _ : state) {
    if (moving) {
      state.PauseTiming();
      FlyOn(pieces, ++frames);
      state.ResumeTiming();
    }
    gatherer.Gather(engine.GetWorld(), frame);
    renderer.Render(frame, {1280, 720});
  }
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
  AddTarget(RatioTarget("GatherTownSleeping", "GatherTownUnmerged", 1.5,
                        "2,000 unique pieces asleep: gathering, vs unmerged"));
}

}  // namespace rubble::bench
