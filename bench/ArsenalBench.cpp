// The arsenal in the gameplay scene: ten rockets of attack 1 fired at one block of a town, as the
// player fires them (the attack's button, then a tap on each point through the pointer input),
// landing together with their breaks, explosions, particles and lights; and what one explosion
// of attacks 1 and 2, its particles and its light, adds to a frame that is drawn.
//
// The day town is map 3, the night town map 0 (the stored "MyLevel"). The templates are the ones
// MousePosition holds; nothing here depends on what is inside them.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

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
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlRenderer.h"
#include "targeting/MousePosition.h"
#include "weapons/ObjLerp.h"

namespace rubble::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kRockets = 10;
constexpr int kImpactFrames = 120;  // the first two seconds after the first impact
constexpr int kMostFrames = 60 * 10;
constexpr int kExplosionCycles = 6;

// Each town with the block its rockets are fired at: the front row the camera looks at.
struct TownBlock {
  int map;
  const char* env;
  const char* buildings;  // the town's structures
  const char* file;       // the town's layout, with its blocks
  const char* block;
};
const TownBlock kTowns[] = {
    {3, "Day Env", "Day Env/Day Town/Buildings", "towns/day.json", "North West"},
    {0, "Night Env", "Night Env/Night Town/Buildings", "towns/night.json", "Front West"},
};
const TownBlock& TownOf(int map) { return map == 0 ? kTowns[1] : kTowns[0]; }

// The gameplay scene of the real content with map `map` stored and the medium debris level,
// through its first frames.
class ArsenalScene {
public:
  explicit ArsenalScene(int map) : engine_(Quiet(log_)), town_(TownOf(map)) {
    engine_.Prefs().SetInt(game::prefs::kMyLevel, map);
    game::StoreDebrisLevel(engine_.Prefs(), game::DebrisLevel::Medium);
    loaded_ = engine_.Scenes().LoadBuildList() && engine_.Scenes().LoadNow("Gameplay");
    if (!loaded_) return;
    for (int i = 0; i < 30; ++i) engine_.RunFrame(kFrame);
    env_ = engine_.GetWorld().FindPath(town_.env);
    if (SceneObject* holder = engine_.GetWorld().FindPath("Game Manager"))
      manager_ = holder->GetComponent<game::GameManager>().Get();
  }

  // Empty when the scene is ready: loaded, its town in play, its targeting there, no error.
  std::string Problem() const {
    if (!loaded_) return "the gameplay scene did not load";
    if (!env_ || !env_->IsActiveInHierarchy()) return std::string(town_.env) + " is not in play";
    if (!manager_ || !manager_->mousePosition) return "the gameplay scene has no GameManager with its MousePosition";
    return log_.firstError;
  }

  Engine& GetEngine() { return engine_; }
  game::GameManager& Manager() { return *manager_; }
  game::MousePosition& Targeting() { return *manager_->mousePosition; }
  const TownBlock& Town() const { return town_; }

  // The pieces of the broken structures in play.
  std::size_t Pieces() { return env_->GetComponentsInChildren<game::SettledDebris>().size(); }

  // The clones of `original` in play: clones are made at the scene's root under its name.
  std::size_t ClonesOf(const SceneObject& original) {
    const auto& roots = engine_.GetWorld().Roots();
    return static_cast<std::size_t>(std::count_if(roots.begin(), roots.end(), [&](const SceneObject* root) {
      return root != &original && root->Name() == original.Name();
    }));
  }

  // The particles alive and the point lights shining among the scene's clones and effects
  // (everything at the root but the town, the interface and the camera).
  std::pair<std::size_t, std::size_t> ParticlesAndLights() {
    std::size_t particles = 0, lights = 0;
    for (const SceneObject* root : engine_.GetWorld().Roots()) {
      if (root == env_ || !root->IsActiveInHierarchy()) continue;
      for (const ParticleSystem* system : root->GetComponentsInChildren<ParticleSystem>())
        particles += system->Particles().size();
      for (const Light* light : root->GetComponentsInChildren<Light>())
        lights += light->IsActiveAndEnabled() && light->type == LightType::Point && light->intensity > 0 ? 1 : 0;
    }
    return {particles, lights};
  }

private:
  QuietLog log_;
  Engine engine_;
  const TownBlock& town_;
  bool loaded_ = false;
  SceneObject* env_ = nullptr;
  game::GameManager* manager_ = nullptr;
};

// The block's rectangle on the ground (x, z) from the town's layout file.
bool BlockRect(const TownBlock& town, glm::vec2& min, glm::vec2& max) {
  std::ifstream file(std::string(RUBBLE_CONTENT_DIR) + "/" + town.file);
  const nlohmann::json layout = nlohmann::json::parse(file, nullptr, false);
  if (layout.is_discarded()) return false;
  for (const nlohmann::json& block : layout.value("blocks", nlohmann::json::array())) {
    if (block.value("name", "") != town.block) continue;
    min = {block["rect"]["min"][0].get<float>(), block["rect"]["min"][1].get<float>()};
    max = {block["rect"]["max"][0].get<float>(), block["rect"]["max"][1].get<float>()};
    return true;
  }
  return false;
}

// Ten points on the structures of the town's block, as screen points a tap sends a rocket to:
// points spread over each structure's top (the top of its trigger volume), the structures taken
// in turn, each kept only where the camera's ray through it meets that structure first.
std::vector<glm::vec2> BlockTaps(ArsenalScene& scene) {
  glm::vec2 min(0), max(0);
  World& world = scene.GetEngine().GetWorld();
  const SceneObject* buildings = world.FindPath(scene.Town().buildings);
  const Camera* camera = Camera::Main(world);
  if (!BlockRect(scene.Town(), min, max) || !buildings || !camera) return {};
  std::vector<std::vector<glm::vec2>> perStructure;
  const glm::vec2 spread[] = {{0, 0}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}, {0, -0.4f}, {0, 0.4f}};
  for (const Transform* child : buildings->transform.Children()) {
    const SceneObject& structure = child->Owner();
    const glm::vec3 at = structure.transform.Position();
    const BoxCollider* trigger = structure.GetComponent<BoxCollider>().Get();
    if (!trigger || at.x < min.x || at.x > max.x || at.z < min.y || at.z > max.y) continue;
    std::vector<glm::vec2>& taps = perStructure.emplace_back();
    for (const glm::vec2 offset : spread) {
      const glm::vec3 size = trigger->Size();
      const glm::vec3 local = trigger->Center() + glm::vec3(offset.x * size.x, size.y / 2 - 0.05f, offset.y * size.z);
      const glm::vec3 screen = camera->WorldToScreenPoint(structure.transform.TransformPoint(local));
      RaycastHit hit;
      if (screen.z <= 0 || !scene.GetEngine().Physics().Raycast(camera->ScreenPointToRay({screen.x, screen.y}), hit))
        continue;
      if (&hit.collider->Owner() == &structure || hit.collider->Owner().transform.IsChildOf(structure.transform))
        taps.emplace_back(screen.x, screen.y);
    }
  }
  std::vector<glm::vec2> taps;
  for (std::size_t round = 0; taps.size() < kRockets; ++round) {
    const std::size_t before = taps.size();
    for (const auto& structure : perStructure)
      if (round < structure.size() && taps.size() < kRockets) taps.push_back(structure[round]);
    if (taps.size() == before) break;
  }
  return taps;
}

bool CallManager(ArsenalScene& scene, const char* operation) {
  const OperationInfo* info = scene.Manager().Type().FindOperation(operation);
  return info && InvokeOperation(scene.Manager(), *info, OpArg());
}

// ---------------------------------------------------------------------------------------------
// Ten rockets on one block

// Attack 1's button, then ten taps on the block, one press and release after another as the
// pointer input takes them, each launching a rocket; headless frames of 1/60 s, each timed,
// until two seconds after the first impact (a rocket gone or a structure broken).
//
// Counters: "median ms" the median frame of the two seconds after the first impact (in the slow
// motion the first rocket set off, fewer than half of them hold a physics step), "stepping ms"
// the median of those that do, "worst ms" the longest frame from the first tap on; "impact s"
// how long after the first tap the first rocket struck; "rockets" launched; "pieces" of the
// structures they broke; "explosions" of the rockets seen at most at once; "particles" and
// "lights" the most alive among the effects at once.
void TenRockets(benchmark::State& state) {
  const int map = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ArsenalScene scene(map);
    if (const std::string problem = scene.Problem(); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    Engine& engine = scene.GetEngine();
    const std::vector<glm::vec2> taps = BlockTaps(scene);
    if (taps.size() < kRockets) {
      state.SkipWithError("fewer than ten points of the block meet the camera's rays");
      return;
    }
    game::MousePosition& targeting = scene.Targeting();
    const SceneObject& rocket = targeting._bulletAttack1->Owner();
    const SceneObject& explosion = *targeting.explosionAttack1;
    if (!CallManager(scene, "Category1Attack1")) {
      state.SkipWithError("the gameplay scene has no working GameManager.Category1Attack1");
      return;
    }

    std::vector<double> frames;
    std::vector<bool> stepped;  // whether the frame held a physics step
    int impact = -1;
    std::size_t launched = 0, explosions = 0, particles = 0, lights = 0;
    const auto frame = [&] {
      const double simulation = engine.Physics().SimulationSeconds();
      const Clock::time_point start = Clock::now();
      engine.RunFrame(kFrame);
      frames.push_back(Seconds(Clock::now() - start));
      stepped.push_back(engine.Physics().SimulationSeconds() > simulation);
      const std::size_t rockets = scene.ClonesOf(rocket);
      if (impact < 0 && (rockets < launched || scene.Pieces() > 0)) impact = static_cast<int>(frames.size()) - 1;
      explosions = std::max(explosions, scene.ClonesOf(explosion));
      if (frames.size() % 5 == 0) {
        const auto [alive, shining] = scene.ParticlesAndLights();
        particles = std::max(particles, alive);
        lights = std::max(lights, shining);
      }
    };
    for (const glm::vec2 tap : taps) {
      engine.Input().QueueDown(tap);
      const std::size_t before = scene.ClonesOf(rocket);
      frame();
      launched += scene.ClonesOf(rocket) > before ? 1 : 0;
      engine.Input().QueueUp(tap);
      frame();
    }
    while (static_cast<int>(frames.size()) < kMostFrames &&
           (impact < 0 || static_cast<int>(frames.size()) < impact + kImpactFrames))
      frame();
    const std::size_t pieces = scene.Pieces();
    if (launched != kRockets) {
      state.SkipWithError("a tap launched no rocket");
      return;
    }
    if (impact < 0 || pieces == 0) {
      state.SkipWithError("the rockets broke nothing");
      return;
    }
    if (explosions == 0 || particles == 0 || lights == 0) {
      state.SkipWithError("the rockets made no explosion, particles or light");
      return;
    }
    const std::vector<double> afterImpact(frames.begin() + impact, frames.end());
    std::vector<double> stepping;
    for (std::size_t i = impact; i < frames.size(); ++i)
      if (stepped[i]) stepping.push_back(frames[i]);
    state.SetIterationTime(Median(afterImpact));
    state.counters["median ms"] = Median(afterImpact) * 1e3;
    state.counters["stepping ms"] = Median(stepping) * 1e3;
    state.counters["impact s"] = impact * kFrame;
    state.counters["worst ms"] = *std::max_element(frames.begin(), frames.end()) * 1e3;
    state.counters["rockets"] = static_cast<double>(launched);
    state.counters["pieces"] = static_cast<double>(pieces);
    state.counters["explosions"] = static_cast<double>(explosions);
    state.counters["particles"] = static_cast<double>(particles);
    state.counters["lights"] = static_cast<double>(lights);
  }
}
BENCHMARK(TenRockets)->ArgName("map")->Arg(3)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// One explosion's cost

// The gameplay scene of the day town, each frame run, gathered as the window gathers it and
// issued to a driver that does nothing, with one clone of attack 1's explosion (the template
// MousePosition holds) where the camera looks, over its whole life, against as many frames of
// the same scene without it. The two alternate, six times, the order turned each time.
//
// Counters: "explosion ms" the median over the explosion's frames of its frame less the frame
// without it at the same point of the other run; "frame ms" the median frame without it;
// "life s" the explosion's life; "particles" the most alive at once; "lights" the point lights
// it adds to the frame.
void ExplosionFrame(benchmark::State& state) {
  ArsenalScene scene(3);
  if (const std::string problem = scene.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  Engine& engine = scene.GetEngine();
  World& world = engine.GetWorld();
  const SceneObject& explosion = *scene.Targeting().explosionAttack1;
  const Camera* camera = Camera::Main(world);
  RaycastHit hit;
  const glm::vec3 at = camera && engine.Physics().Raycast(camera->ScreenPointToRay(glm::vec2(engine.GetScreen().Size()) / 2.0f), hit)
                           ? hit.point
                           : glm::vec3(0, 1, 30);

  gl::Api null;
  null.LoadNull();
  gl::GlRenderer renderer(null);
  renderer.Init(engine.Log());
  FrameGatherer gatherer;
  FrameView frame;
  const auto drawn = [&] {
    const Clock::time_point start = Clock::now();
    engine.RunFrame(kFrame);
    gatherer.Gather(world, frame);
    renderer.Render(frame, {1280, 720});
    return Seconds(Clock::now() - start);
  };
  for (int i = 0; i < 30; ++i) drawn();
  const std::size_t baseLights = frame.pointLights.size();

  std::vector<double> differences, without;
  std::size_t life = 0, particles = 0, lights = 0;
  for (auto _ : state) {
    for (int cycle = 0; cycle < kExplosionCycles; ++cycle) {
      std::vector<double> plain, with;
      const auto runPlain = [&] {
        for (std::size_t i = 0; i < life; ++i) plain.push_back(drawn());
      };
      // The first cycle runs the explosion first: its life is how many frames it lasts.
      if (cycle % 2 == 1) runPlain();
      // As the rocket's follow-up makes it: the template's own rotation and active state.
      Ref<SceneObject> clone = world.Clone(explosion, at, explosion.transform.Rotation());
      while (clone && with.size() < static_cast<std::size_t>(kMostFrames)) {
        with.push_back(drawn());
        if (clone) {
          std::size_t alive = 0;
          for (const ParticleSystem* system : clone->GetComponentsInChildren<ParticleSystem>())
            alive += system->Particles().size();
          particles = std::max(particles, alive);
        }
        lights = std::max(lights, frame.pointLights.size() - std::min(frame.pointLights.size(), baseLights));
      }
      if (clone) {
        state.SkipWithError("the explosion did not remove itself in 10 s");
        return;
      }
      if (cycle == 0) life = with.size();
      if (cycle % 2 == 0) runPlain();
      const std::size_t frames = std::min(with.size(), plain.size());
      for (std::size_t i = 0; i < frames; ++i) differences.push_back(with[i] - plain[i]);
      without.insert(without.end(), plain.begin(), plain.end());
    }
  }
  if (particles == 0) {
    state.SkipWithError("the explosion showed no particles");
    return;
  }
  state.counters["explosion ms"] = Median(differences) * 1e3;
  state.counters["frame ms"] = Median(without) * 1e3;
  state.counters["life s"] = static_cast<double>(life) * kFrame;
  state.counters["particles"] = static_cast<double>(particles);
  state.counters["lights"] = static_cast<double>(lights);
}
BENCHMARK(ExplosionFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

void AddArsenalTargets() {
  for (const auto& [map, town] : {std::pair{3, "day"}, std::pair{0, "night"}}) {
    const std::string name = "TenRockets/map:" + std::to_string(map) + "/iterations:1/manual_time";
    AddTarget(CounterTarget(name, "median ms", 12, std::string("ten rockets on a ") + town + " block: median frame of 2 s (ms)"));
    AddTarget(CounterTarget(name, "worst ms", 40, std::string("ten rockets on a ") + town + " block: worst frame (ms)"));
  }
  AddTarget(CounterTarget("ExplosionFrame/iterations:1", "explosion ms", 0.2,
                          "one explosion's particles and light: CPU a drawn frame (ms)"));
}

}  // namespace rubble::bench
