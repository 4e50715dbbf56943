// The gravity fields: 1,000 loose pieces inside a strong pull, headless frames of 1/60 s from
// the frame in which they all enter it, for 4 s: 2.4 s of gliding in towards its centre, then
// crowded there, where each frame's glide pushes them into one another and the physics pushes
// them apart again.
//
// "median ms" is the whole frame over the 4 s, "crowded ms" over the last second, "crowded sim
// ms" the physics simulation's part of that (PhysicsWorld::SimulationSeconds). "trigger ms" is
// the pieces' own work in a frame: the time between two stopwatch behaviours that the engine
// updates just before and just after the pieces' OnTriggerGravityUp (its update list keeps the
// order in which they started), so every piece's Update with the engine's call around it. The
// moved poses reach the simulation before the next step, in the engine's bridge: "bridge ms" is
// what a frame takes beyond the simulation and the pieces' updates, that included. "enter ms" is
// the hooks: the 1,000 pieces' OnTriggerEnter for the field, called directly with a clock around
// them, the work of the one frame in which they all enter (the physics delivers the same calls).

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "QuietLog.h"
#include "Timing.h"
#include "platform/app/Engine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "weapons/OnTriggerGravityUp.h"

namespace rubble::bench {

using Clock = std::chrono::steady_clock;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kSide = 10;  // pieces along each side of the cube they start in
constexpr int kPieces = kSide * kSide * kSide;
constexpr float kSpacing = 3;
constexpr int kFrames = 240;  // 4 s: gliding in, and 1.5 s crowded at the centre
constexpr int kDebrisLayer = 8;

// Where the clock stood when the pieces' updates began, and what they cost in all.
struct Stopwatch {
  Clock::time_point start;
  long long allocationsAtStart = 0;
  double seconds = 0;
  long long allocations = 0;
};
Stopwatch* watch = nullptr;

}  // namespace

/// Starts the stopwatch in its Update: created before the pieces, it is updated before them.
class GravityWatchStart final : public Behaviour {
  RUBBLE_COMPONENT(GravityWatchStart)
public:
  void Update() override {
    watch->allocationsAtStart = AllocationCount();
    watch->start = Clock::now();
  }
};
RUBBLE_REGISTER(GravityWatchStart, type) {}

/// Stops it: created after the pieces, it is updated after them.
class GravityWatchStop final : public Behaviour {
  RUBBLE_COMPONENT(GravityWatchStop)
public:
  void Update() override {
    watch->seconds += Seconds(Clock::now() - watch->start);
    watch->allocations += AllocationCount() - watch->allocationsAtStart;
  }
};
RUBBLE_REGISTER(GravityWatchStop, type) {}

namespace {

// A 40 m "gravityTowards" box around a cube of 1,000 half-metre pieces 3 m apart, each a body
// (gravity on, mass 1) on the debris layer with its OnTriggerGravityUp; no ground.
class GravityField {
public:
  GravityField() : engine_(Quiet(log_)) {
    World& world = engine_.GetWorld();
    world.CreateObject("Watch Start").AddComponent<GravityWatchStart>();
    field_ = &world.CreateObject("Field");
    field_->SetTag("gravityTowards");
    field_->transform.SetPosition({0, 20, 0});
    fieldBox_ = &field_->AddComponent<BoxCollider>();
    fieldBox_->SetSize({40, 40, 40});
    fieldBox_->SetTrigger(true);
    const float half = (kSide - 1) * kSpacing / 2;
    for (int i = 0; i < kPieces; ++i) {
      SceneObject& piece = world.CreateObject("Piece");
      piece.transform.SetPosition({(i % kSide) * kSpacing - half, 20 + ((i / kSide) % kSide) * kSpacing - half,
                                   (i / (kSide * kSide)) * kSpacing - half});
      BoxCollider& box = piece.AddComponent<BoxCollider>();
      box.SetSize({0.5f, 0.5f, 0.5f});
      box.SetLayer(kDebrisLayer);
      piece.AddComponent<RigidBody>();
      pieces_.push_back(&piece.AddComponent<game::OnTriggerGravityUp>());
    }
    world.CreateObject("Watch Stop").AddComponent<GravityWatchStop>();
  }

  Engine& GetEngine() { return engine_; }
  Collider& FieldCollider() { return *fieldBox_; }
  const std::vector<game::OnTriggerGravityUp*>& Pieces() const { return pieces_; }
  // How many pieces glide with their gravity off.
  int Pulled() const {
    int pulled = 0;
    for (const game::OnTriggerGravityUp* piece : pieces_)
      pulled += piece->Owner().GetComponent<RigidBody>()->UseGravity() ? 0 : 1;
    return pulled;
  }
  // The mean distance of the pieces from the field's centre.
  float Spread() const {
    float sum = 0;
    for (const game::OnTriggerGravityUp* piece : pieces_)
      sum += glm::length(piece->Owner().transform.Position() - field_->transform.Position());
    return sum / static_cast<float>(pieces_.size());
  }
  const std::string& FirstError() const { return log_.firstError; }

private:
  QuietLog log_;
  Engine engine_;
  SceneObject* field_ = nullptr;
  BoxCollider* fieldBox_ = nullptr;
  std::vector<game::OnTriggerGravityUp*> pieces_;
};

void GravityFieldFrames(benchmark::State& state) {
  for (auto _ : state) {
    Stopwatch stopwatch;
    watch = &stopwatch;
    GravityField scene;
    Engine& engine = scene.GetEngine();

    // The hooks alone, on pieces set up but not yet in the simulation: in and out again,
    // only the entries counted.
    const Clock::time_point enterStart = Clock::now();
    for (game::OnTriggerGravityUp* piece : scene.Pieces()) piece->OnTriggerEnter(scene.FieldCollider());
    const double enter = Seconds(Clock::now() - enterStart);
    for (game::OnTriggerGravityUp* piece : scene.Pieces()) piece->OnTriggerExit(scene.FieldCollider());

    const float spreadBefore = scene.Spread();
    std::vector<double> frames, trigger, simulation;
    long long allocations = 0;
    int pulled = 0;
    for (int i = 0; i < kFrames; ++i) {
      const double triggerBefore = stopwatch.seconds;
      const long long allocationsBefore = stopwatch.allocations;
      const double simulationBefore = engine.Physics().SimulationSeconds();
      const Clock::time_point start = Clock::now();
      engine.RunFrame(kFrame);
      frames.push_back(Seconds(Clock::now() - start));
      simulation.push_back(engine.Physics().SimulationSeconds() - simulationBefore);
      trigger.push_back(stopwatch.seconds - triggerBefore);
      // The first frame's Starts allocate (the update list grows); the glide itself must not.
      if (i > 0) allocations += stopwatch.allocations - allocationsBefore;
      if (i == 1) pulled = scene.Pulled();
    }
    watch = nullptr;
    if (!scene.FirstError().empty()) {
      state.SkipWithError(scene.FirstError().c_str());
      return;
    }
    if (pulled != kPieces) {
      state.SkipWithError("not every piece was pulled by the field");
      return;
    }
    const float spreadAfter = scene.Spread();
    if (!(spreadAfter < spreadBefore * 0.5f)) {
      state.SkipWithError("the pieces did not glide in towards the field's centre");
      return;
    }
    state.SetIterationTime(Median(frames));
    state.counters["median ms"] = Median(frames) * 1e3;
    // The first frame puts the 1,000 bodies into the simulation and hears them all enter.
    state.counters["entry frame ms"] = frames[0] * 1e3;
    state.counters["worst ms"] = *std::max_element(frames.begin() + 1, frames.end()) * 1e3;
    state.counters["crowded ms"] = Median(std::vector<double>(frames.end() - 60, frames.end())) * 1e3;
    state.counters["crowded sim ms"] = Median(std::vector<double>(simulation.end() - 60, simulation.end())) * 1e3;
    std::vector<double> bridge;
    for (std::size_t i = 1; i < frames.size(); ++i) bridge.push_back(frames[i] - simulation[i] - trigger[i]);
    state.counters["bridge ms"] = Median(bridge) * 1e3;
    state.counters["trigger ms"] = Median(trigger) * 1e3;
    state.counters["enter ms"] = enter * 1e3;
    state.counters["allocs/frame"] = static_cast<double>(allocations) / (kFrames - 1);
    state.counters["spread m"] = spreadAfter;
    state.counters["physics threads"] = engine.Physics().ThreadCount();
  }
}
BENCHMARK(GravityFieldFrames)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

void AddGravityFieldTargets() {
  const std::string name = "GravityFieldFrames/iterations:1/manual_time";
  AddTarget(CounterTarget(name, "median ms", 10, "1,000 pieces in a strong pull: median frame (ms)"));
  AddTarget(CounterTarget(name, "trigger ms", 1, "1,000 pieces in a strong pull: their glide a frame (ms)"));
  AddTarget(CounterTarget(name, "enter ms", 1, "1,000 pieces entering a strong pull: the hooks (ms)"));
  AddTarget(CounterTarget(name, "allocs/frame", 0, "1,000 pieces in a strong pull: allocations of the glide"));
}

}  // namespace rubble::bench
