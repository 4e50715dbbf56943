// The nuke over a whole town in the gameplay scene: attack 5 selected and tapped on a house as
// the player does it, the massive bomb falling, and from its landing on the nuke's flash, its
// shock wave crossing the town and breaking every structure it reaches, the pieces thrown and
// falling, until the rubble has settled.
//
// The day town is map 3, at the medium debris level. The templates are the ones MousePosition
// and GameManager hold; nothing here depends on what is inside them.

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTargets.h"
#include "QuietLog.h"
#include "Timing.h"
#include "destruction/SettledDebris.h"
#include "flow/DebrisLevel.h"
#include "flow/GameManager.h"
#include "flow/PrefsKeys.h"
#include "platform/app/Engine.h"
#include "platform/core/OpArg.h"
#include "platform/core/Operations.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "targeting/MousePosition.h"

namespace rubble::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMostFallFrames = 60 * 6;  // the bomb's fall, at most
constexpr int kMostFrames = 60 * 45;     // from the landing: longer than the nuke lives
constexpr int kSettledFrames = 120;      // the rubble's frames after it has settled

// The roof of House 8, near the front of the day town, where the camera sees it.
const glm::vec3 kRoof{-19.31f, 9.09f, 1.29f};

class NukeScene {
public:
  NukeScene() : engine_(Quiet(log_)) {
    engine_.Prefs().SetInt(game::prefs::kMyLevel, 3);
    game::StoreDebrisLevel(engine_.Prefs(), game::DebrisLevel::Medium);
    loaded_ = engine_.Scenes().LoadBuildList() && engine_.Scenes().LoadNow("Gameplay");
    if (!loaded_) return;
    for (int i = 0; i < 30; ++i) engine_.RunFrame(kFrame);
    town_ = engine_.GetWorld().FindPath("Day Env/Day Town");
    if (SceneObject* holder = engine_.GetWorld().FindPath("Game Manager"))
      manager_ = holder->GetComponent<game::GameManager>().Get();
  }

  // Empty when the scene is ready: loaded, its town in play, its targeting there, no error.
  std::string Problem() const {
    if (!loaded_) return "the gameplay scene did not load";
    if (!town_ || !town_->IsActiveInHierarchy()) return "the day town is not in play";
    if (!manager_ || !manager_->mousePosition) return "the gameplay scene has no GameManager with its MousePosition";
    return log_.firstError;
  }

  Engine& GetEngine() { return engine_; }
  game::MousePosition& Targeting() { return *manager_->mousePosition; }

  std::vector<game::SettledDebris*> Pieces() const { return town_->GetComponentsInChildren<game::SettledDebris>(); }

  // The clones named `name` in play: clones are made at the scene's root under their template's name.
  std::size_t ClonesNamed(const std::string& name) {
    const auto& roots = engine_.GetWorld().Roots();
    return static_cast<std::size_t>(
        std::count_if(roots.begin(), roots.end(), [&](const SceneObject* root) { return root->Name() == name; }));
  }

private:
  QuietLog log_;
  Engine engine_;
  bool loaded_ = false;
  SceneObject* town_ = nullptr;
  game::GameManager* manager_ = nullptr;
};

// Whether every piece lies still: asleep, or already sinking away.
bool Settled(const std::vector<game::SettledDebris*>& pieces) {
  return std::all_of(pieces.begin(), pieces.end(), [](const game::SettledDebris* debris) {
    const RigidBody* body = debris->Owner().GetComponent<RigidBody>().Get();
    return debris->IsSinking() || !body || body->IsSleeping();
  });
}

// Attack 5 selected and the house tapped, then headless frames of 1/60 s until the bomb has
// landed; from there each frame timed until the town's pieces have all settled (asleep or
// sinking away, after the wave has passed) and two seconds more.
//
// Counters: "median ms" and "worst ms" the median and longest frame from the landing to the
// settled rubble; "fall s" the bomb's fall; "settled s" how long after the landing the rubble
// settled; "pieces" the most in play at once; "nukes" the nuke effects seen.
void NukeOverTown(benchmark::State& state) {
  for (auto _ : state) {
    NukeScene scene;
    if (const std::string problem = scene.Problem(); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    Engine& engine = scene.GetEngine();
    game::MousePosition& targeting = scene.Targeting();
    const std::string bombName = targeting.bombAttack5->Name();
    const OperationInfo* select = targeting.Type().FindOperation("Attack5Selected");
    const Camera* camera = Camera::Main(engine.GetWorld());
    if (!select || !InvokeOperation(targeting, *select, OpArg()) || !camera) {
      state.SkipWithError("the gameplay scene has no working MousePosition.Attack5Selected or no camera");
      return;
    }
    // As an attack button does: the targeting comes into play with the first selection.
    targeting.Owner().SetActive(true);
    const glm::vec2 tap(camera->WorldToScreenPoint(kRoof));
    engine.Input().QueueDown(tap);
    engine.RunFrame(kFrame);
    engine.Input().QueueUp(tap);
    engine.RunFrame(kFrame);
    if (scene.ClonesNamed(bombName) != 1) {
      state.SkipWithError("the tap dropped no massive bomb");
      return;
    }
    int fall = 0;
    while (scene.ClonesNamed(bombName) > 0 && fall < kMostFallFrames) {
      engine.RunFrame(kFrame);
      ++fall;
    }
    if (fall == kMostFallFrames) {
      state.SkipWithError("the massive bomb never landed");
      return;
    }

    std::vector<double> frames;
    std::size_t pieces = 0, nukes = 0;
    int settledFrame = -1;
    for (int i = 1; i <= kMostFrames; ++i) {
      const Clock::time_point start = Clock::now();
      engine.RunFrame(kFrame);
      frames.push_back(Seconds(Clock::now() - start));
      nukes = std::max(nukes, scene.ClonesNamed("Attack5 Nuke"));
      if (i % 10 != 0) continue;
      const std::vector<game::SettledDebris*> now = scene.Pieces();
      pieces = std::max(pieces, now.size());
      // Settled once the wave is done (a second past its reach of the whole town) and every
      // piece lies still.
      if (settledFrame < 0 && i > 60 * 5 && Settled(now)) settledFrame = i;
      if (settledFrame >= 0 && i >= settledFrame + kSettledFrames) break;
    }
    if (nukes == 0 || pieces == 0) {
      state.SkipWithError("the landing set off no nuke, or it broke nothing");
      return;
    }
    if (settledFrame < 0) {
      state.SkipWithError("the rubble had not settled in 45 s");
      return;
    }
    state.SetIterationTime(Median(frames));
    state.counters["median ms"] = Median(frames) * 1e3;
    state.counters["worst ms"] = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["fall s"] = fall * kFrame;
    state.counters["settled s"] = settledFrame * kFrame;
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["nukes"] = static_cast<double>(nukes);
  }
}
BENCHMARK(NukeOverTown)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

void AddNukeTargets() {
  const std::string name = "NukeOverTown/iterations:1/manual_time";
  const std::string what = "the nuke over the day town, landing to settled rubble: ";
  AddTarget(CounterTarget(name, "median ms", 12, what + "median frame (ms)"));
  AddTarget(CounterTarget(name, "worst ms", 40, what + "worst frame (ms)"));
}

}  // namespace rubble::bench
