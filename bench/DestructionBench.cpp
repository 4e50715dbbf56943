// The destruction loop: the frames in which a fractured building breaks (the swap, the blast,
// the first contacts of its pieces), the break handler alone, the settled debris of a long
// session, and the targeting behaviour's per-frame handler while nothing is pressed.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchTargets.h"
#include "QuietLog.h"
#include "Timing.h"
#include "audio/SoundManager.h"
#include "behaviours/OnEnableDestroyAfterTime.h"
#include "destruction/SettledDebris.h"
#include "destruction/OnTriggerEnablePieces.h"
#include "flow/GameManager.h"
#include "platform/app/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/controls/CameraShake.h"
#include "platform/core/Operations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "targeting/MousePosition.h"

namespace rubble::bench {
namespace {

using Clock = std::chrono::steady_clock;
using game::GameManager;
using game::MousePosition;
using game::OnTriggerEnablePieces;
using game::SoundManager;

constexpr double kStepFrame = 0.02;  // one physics step per frame

// A registered boolean field of a component, private ones included.
bool& BoolField(Component& component, std::string_view name) {
  return *static_cast<bool*>(component.Type().FindField(name)->In(component));
}

// A game controller on an active object with the component switched off, so that its start-up
// stays out, and a sound manager whose clips are named after its fields.
struct GameServices {
  explicit GameServices(World& world) {
    SceneObject& managerObject = world.CreateObject("GameManager");
    managerObject.SetActive(false);
    manager = &managerObject.AddComponent<GameManager>();
    manager->SetEnabled(false);
    managerObject.SetActive(true);

    SceneObject& soundObject = world.CreateObject("Sound");
    soundObject.AddComponent<AudioSource>().playOnAwake = false;
    sounds = &soundObject.AddComponent<SoundManager>();
    for (const FieldInfo& field : sounds->Type().Fields())
      if (field.codec->TypeName() == "audioClip")
        *static_cast<AudioClipRef*>(field.In(*sounds)) = AudioClipRef(field.name);
  }
  GameManager* manager = nullptr;
  SoundManager* sounds = nullptr;
};

// The pieces of a fractured building: 3 x 5 x 4 one-metre blocks, face to face, the bottom
// layer on the ground, each a body of its own with a box collider and a renderer.
constexpr int kPiecesAcross = 3, kPiecesUp = 5, kPiecesDeep = 4;
constexpr int kPieces = kPiecesAcross * kPiecesUp * kPiecesDeep;
const glm::vec3 kBuildingSize(kPiecesAcross, kPiecesUp, kPiecesDeep);

// A building at `base` (the middle of its footprint, on the ground): a trigger a little larger
// than its model, its intact model's renderer, the break behaviour and the inactive pieces.
OnTriggerEnablePieces& MakeBuilding(World& world, GameManager* manager, SceneObject& buildingExplosion,
                                    SceneObject& explosion, glm::vec3 base) {
  SceneObject& building = world.CreateObject("Building");
  building.transform.SetPosition(base);
  BoxCollider& trigger = building.AddComponent<BoxCollider>();
  trigger.SetSize(kBuildingSize + glm::vec3(0.4f));
  trigger.SetCenter({0, kBuildingSize.y / 2, 0});
  trigger.SetTrigger(true);
  MeshRenderer& model = building.AddComponent<MeshRenderer>();
  model.size = kBuildingSize;
  model.material = MaterialRef("brick");

  SceneObject& pieces = world.CreateObject("Pieces", &building);
  pieces.SetActive(false);
  for (int x = 0; x < kPiecesAcross; ++x)
    for (int y = 0; y < kPiecesUp; ++y)
      for (int z = 0; z < kPiecesDeep; ++z) {
        SceneObject& piece = world.CreateObject("Piece", &pieces);
        piece.transform.SetLocalPosition({static_cast<float>(x) - 1.0f, static_cast<float>(y) + 0.5f,
                                          static_cast<float>(z) - 1.5f});
        piece.AddComponent<BoxCollider>();
        piece.AddComponent<RigidBody>();
        piece.AddComponent<MeshRenderer>().material = MaterialRef("brick");
      }

  OnTriggerEnablePieces& structure = building.AddComponent<OnTriggerEnablePieces>();
  structure.gameManager = manager;
  structure.building1 = true;
  structure.buildingExplosion = &buildingExplosion;
  structure.explosion = &explosion;
  structure.pieces = &pieces;
  return structure;
}

// An effect template as the content makes them: active, a particle burst that plays when it
// appears, gone after a few seconds.
SceneObject& MakeEffect(World& world, const std::string& name) {
  SceneObject& effect = world.CreateTemplateObject(name);
  ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
  particles.looping = false;
  particles.duration = 1;
  particles.emissionRate = 0;
  particles.bursts = {{0, 40}};
  particles.shape = EmitShape::Sphere;
  effect.AddComponent<game::OnEnableDestroyAfterTime>().timer = 3;
  return effect;
}

// A ground, the game controller and sound manager, a shaking main camera and the effect
// templates; then, for each break, a fresh building at the middle and a rocket tagged "break"
// falling into its trigger.
class BreakScene {
public:
  BreakScene() : engine_(Quiet(log_)), services_(engine_.GetWorld()) {
    World& world = engine_.GetWorld();
    SceneObject& ground = world.CreateObject("Ground");
    ground.SetTag("blank");
    ground.transform.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform.SetPosition({0, 20, -30});
    camera.AddComponent<Camera>();
    camera.AddComponent<CameraShake>();
    buildingExplosion_ = &MakeEffect(world, "BuildingExplosion");
    explosion_ = &MakeEffect(world, "Explosion");
    engine_.RunFrame(kStepFrame);  // the sound manager takes over its instance
    for (SceneObject* root : world.Roots()) kept_.emplace_back(root);
  }

  Engine& GetEngine() { return engine_; }

  // A fresh building and a rocket just above its trigger, falling at 25 m/s, both in play; after
  // this, the next frame's step carries the rocket into the trigger.
  void Prepare() {
    World& world = engine_.GetWorld();
    structure_ = &MakeBuilding(world, services_.manager, *buildingExplosion_, *explosion_, {0, 0, 0});
    engine_.RunFrame(kStepFrame);  // the building's Start and its trigger in place
    SceneObject& rocket = world.CreateObject("Rocket");
    rocket.SetTag("break");
    rocket.transform.SetPosition({0, kBuildingSize.y + 0.2f + 0.3f, 0});
    rocket.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    RigidBody& body = rocket.AddComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetVelocity({0, -25, 0});
    rocket_ = &rocket;
    engine_.RunFrame(kStepFrame);  // the rocket joins and moves into the trigger
    engine_.Audio().Recorder().ClearPlays();
  }

  bool Broken() const { return BoolField(*structure_, "oneTimeUsage"); }
  OnTriggerEnablePieces& Structure() { return *structure_; }
  Collider& RocketCollider() { return *rocket_->GetComponent<BoxCollider>(); }

  // Takes away everything a break made or left: the building, its pieces, the rocket, the
  // effects.
  void Clear() {
    World& world = engine_.GetWorld();
    std::vector<SceneObject*> roots(world.Roots().begin(), world.Roots().end());
    for (SceneObject* root : roots)
      if (std::find(kept_.begin(), kept_.end(), Ref<SceneObject>(root)) == kept_.end()) world.DestroyNow(*root);
    structure_ = nullptr;
    rocket_ = nullptr;
    engine_.RunFrame(kStepFrame);
  }

  // The sounds that played since the last call.
  std::size_t TakeSounds() {
    const std::size_t count = engine_.Audio().Recorder().Plays().size();
    engine_.Audio().Recorder().ClearPlays();
    return count;
  }

  // How many of the building's pieces move faster than 1 m/s.
  int MovingPieces() const {
    int moving = 0;
    for (const RigidBody* body : structure_->pieces->GetComponentsInChildren<RigidBody>())
      moving += glm::length(body->Velocity()) > 1 ? 1 : 0;
    return moving;
  }
  const std::string& FirstError() const { return log_.firstError; }

private:
  QuietLog log_;
  Engine engine_;
  GameServices services_;
  SceneObject* buildingExplosion_ = nullptr;
  SceneObject* explosion_ = nullptr;
  std::vector<Ref<SceneObject>> kept_;
  OnTriggerEnablePieces* structure_ = nullptr;
  SceneObject* rocket_ = nullptr;
};

// The frame in which a 60-piece building breaks and the frame after it, in which the pieces
// meet the ground, each other and the building's trigger for the first time. Its time is the
// two frames' (manual, by the clock), each of one physics step; "game us" is that less the time
// the physics simulation itself took in them (PhysicsWorld::SimulationSeconds), the figure the
// game's own code and the engine's bridge must keep small; "break frame us" is the first frame's
// whole time, "thrown" how many pieces the blast sent flying, "allocs" the heap allocations.
void BuildingBreakFrames(benchmark::State& state) {
  BreakScene scene;
  PhysicsWorld& physics = scene.GetEngine().Physics();
  // A first break outside the count: the materials and meshes are read once for the whole game.
  scene.Prepare();
  scene.GetEngine().RunFrame(kStepFrame);
  scene.Clear();

  double frames = 0, simulation = 0, breakFrames = 0;
  long long allocations = 0, sounds = 0, moving = 0, iterations = 0;
  for (auto _ : state) {
    scene.Prepare();
    if (scene.Broken()) {
      state.SkipWithError("the building broke before the rocket reached it");
      break;
    }
    const double simulationBefore = physics.SimulationSeconds();
    const long long allocationsBefore = AllocationCount();
    const Clock::time_point start = Clock::now();
    scene.GetEngine().RunFrame(kStepFrame);  // the break
    const Clock::time_point between = Clock::now();
    const bool broke = scene.Broken();
    scene.GetEngine().RunFrame(kStepFrame);  // the pieces' first step
    const Clock::time_point end = Clock::now();
    allocations += AllocationCount() - allocationsBefore;
    const double spent = Seconds(end - start);
    state.SetIterationTime(spent);
    frames += spent;
    breakFrames += Seconds(between - start);
    simulation += physics.SimulationSeconds() - simulationBefore;
    if (!broke) {
      state.SkipWithError("the building did not break in the frame the rocket reached its trigger");
      break;
    }
    sounds += static_cast<long long>(scene.TakeSounds());
    moving += scene.MovingPieces();
    ++iterations;
    scene.Clear();
  }
  if (!scene.FirstError().empty()) state.SkipWithError(scene.FirstError().c_str());
  if (iterations == 0) return;
  const double n = static_cast<double>(iterations);
  state.counters["step us"] = simulation / n * 1e6;
  state.counters["game us"] = (frames - simulation) / n * 1e6;
  state.counters["break frame us"] = breakFrames / n * 1e6;
  state.counters["allocs"] = static_cast<double>(allocations) / n;
  state.counters["sounds"] = static_cast<double>(sounds) / n;
  state.counters["thrown"] = static_cast<double>(moving) / n;
}
BENCHMARK(BuildingBreakFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The break handler alone, called as the contact would call it: the smash sound, the shake, the
// rocket marked for destruction, the effect cloned, the model hidden, the 60 pieces switched on
// and brought into the simulation by the blast, which pushes them.
void BuildingBreakHandler(benchmark::State& state) {
  BreakScene scene;
  scene.Prepare();
  scene.Clear();
  for (auto _ : state) {
    state.PauseTiming();
    scene.Prepare();
    state.ResumeTiming();
    try {
      scene.Structure().OnTriggerEnter(scene.RocketCollider());
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      break;
    }
    state.PauseTiming();
    if (!scene.Broken()) {
      state.SkipWithError("the handler did not break the building");
      break;
    }
    scene.Clear();
    state.ResumeTiming();
  }
  if (!scene.FirstError().empty()) state.SkipWithError(scene.FirstError().c_str());
}
BENCHMARK(BuildingBreakHandler)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Settled debris

// What the pieces of the debris field do: lie asleep counting towards their retirement, sink
// (kinematic, moved down every frame), or lie asleep without the behaviour at all.
enum class DebrisCase { Resting = 0, Sinking = 1, Bare = 2 };
constexpr int kDebrisPieces = 2000;

// The broken pieces of a long session: 2,000 half-metre blocks a metre apart on the ground, each
// a body that sleeps after 1 s at rest with its SettledDebris (unless bare), all asleep. The
// times are long enough that none is retired or sunk within a run.
class DebrisField {
public:
  explicit DebrisField(DebrisCase kind) : engine_(Quiet(log_)) {
    World& world = engine_.GetWorld();
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({200, 1, 200});
    for (int i = 0; i < kDebrisPieces; ++i) {
      SceneObject& piece = world.CreateObject("Piece");
      piece.transform.SetPosition({static_cast<float>(i % 50) - 25, 0.25f, static_cast<float>(i / 50) - 20});
      piece.AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
      piece.AddComponent<RigidBody>().SetSleepDelay(1);
      if (kind == DebrisCase::Bare) continue;
      game::SettledDebris& debris = piece.AddComponent<game::SettledDebris>();
      debris.retireAfter = kind == DebrisCase::Sinking ? 1.5f : 1e9f;
      debris.sinkSeconds = 1e4f;
      pieces_.push_back(&debris);
    }
    for (int frame = 0; frame < 150; ++frame) engine_.RunFrame(kStepFrame);
  }

  Engine& GetEngine() { return engine_; }
  const std::vector<game::SettledDebris*>& Pieces() const { return pieces_; }
  // Whether every piece is as its case wants it; an empty string when so.
  std::string Check(DebrisCase kind) {
    if (engine_.GetWorld().ObjectCount() < static_cast<std::size_t>(kDebrisPieces)) return "pieces were lost";
    for (const game::SettledDebris* debris : pieces_) {
      if (debris->IsSinking() != (kind == DebrisCase::Sinking)) return "a piece is not resting or sinking as it should";
    }
    return log_.firstError;
  }

private:
  QuietLog log_;
  Engine engine_;
  std::vector<game::SettledDebris*> pieces_;
};

const char* DebrisCaseName(DebrisCase kind) {
  switch (kind) {
    case DebrisCase::Resting: return "resting";
    case DebrisCase::Sinking: return "sinking";
    case DebrisCase::Bare: return "bare";
  }
  return "";
}

// The 2,000 behaviours' Update, as one frame calls them, with no engine around it: the game's own
// figure per frame ("allocs/frame" the heap allocations it made).
void SettledDebrisUpdates(benchmark::State& state) {
  const auto kind = static_cast<DebrisCase>(state.range(0));
  DebrisField field(kind);
  state.SetLabel(DebrisCaseName(kind));
  if (const std::string problem = field.Check(kind); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const long long before = AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    for (game::SettledDebris* debris : field.Pieces()) debris->Update();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(SettledDebrisUpdates)->ArgName("case")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Whole frames of one physics step over the field: "step us" the simulation's own time, "game
// us" the rest (the engine's bridge, the behaviours' dispatch and their Update). The bare field
// is the same frame without the behaviour.
void SettledDebrisFrames(benchmark::State& state) {
  const auto kind = static_cast<DebrisCase>(state.range(0));
  DebrisField field(kind);
  state.SetLabel(DebrisCaseName(kind));
  PhysicsWorld& physics = field.GetEngine().Physics();
  const double simulationBefore = physics.SimulationSeconds();
  const Clock::time_point start = Clock::now();
  long long frames = 0;
  for (auto _ : state) {
    field.GetEngine().RunFrame(kStepFrame);
    ++frames;
  }
  const double spent = Seconds(Clock::now() - start);
  const double simulation = physics.SimulationSeconds() - simulationBefore;
  if (const std::string problem = field.Check(kind); !problem.empty()) state.SkipWithError(problem.c_str());
  const double n = static_cast<double>(frames);
  state.counters["step us"] = simulation / n * 1e6;
  state.counters["game us"] = (spent - simulation) / n * 1e6;
}
BENCHMARK(SettledDebrisFrames)->ArgName("case")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The targeting behaviour's frame while nothing is pressed

// The selection a case starts from: none, attack 1, or attack 14 (whose laser follows the
// pointer with a ray cast every frame).
void Select(MousePosition& targeting, int attack) {
  if (attack == 1) targeting.Attack1Selected();
  if (attack == 14) targeting.Attack14Selected();
}

// Times Update over the loop and counts the heap allocations it made.
void TimeIdleUpdates(benchmark::State& state, MousePosition& targeting) {
  const long long before = AllocationCount();
  long long updates = 0;
  for (auto _ : state) {
    targeting.Update();
    ++updates;
  }
  state.counters["allocs/update"] = static_cast<double>(AllocationCount() - before) / static_cast<double>(updates);
}

// The targeting behaviour wired as the gameplay scene wires it, over a small scene seen from
// above (open ground, three structures, a box of ground), with the laser, its drag handle and
// the companions a selection switches; the pointer rests over the open ground.
void MousePositionIdleUpdate(benchmark::State& state) {
  QuietLog log;
  Engine engine(Quiet(log));
  World& world = engine.GetWorld();
  GameServices services(world);
  SceneObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.transform.SetPosition({0, 60, 0});
  cameraObject.transform.SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  Camera& camera = cameraObject.AddComponent<Camera>();
  cameraObject.AddComponent<CameraShake>();
  const auto surface = [&](const std::string& tag, glm::vec3 centre, glm::vec3 size) {
    SceneObject& object = world.CreateObject(tag);
    object.SetTag(tag);
    object.transform.SetPosition(centre);
    object.AddComponent<BoxCollider>().SetSize(size);
  };
  surface("blank", {0, -0.5f, 0}, {60, 1, 40});
  surface("Hit", {-15, 2, 10}, {4, 4, 4});
  surface("break", {0, 2, 10}, {4, 4, 4});
  surface("break2", {15, 2, 10}, {4, 4, 4});
  surface("ground", {20, 1, -10}, {6, 2, 6});

  MousePosition& targeting = world.CreateObject("MousePosition").AddComponent<MousePosition>();
  targeting.gameManager = services.manager;
  targeting.mainCam = &camera;
  targeting.soundManager = services.sounds;
  const auto hidden = [&](const std::string& name) {
    SceneObject& object = world.CreateObject(name);
    object.SetActive(false);
    return &object;
  };
  targeting.notification = hidden("Notification");
  targeting.groundNuke = hidden("GroundNuke");
  targeting.attack4FireworkPlane = hidden("FireworkPlane");
  targeting.dragHandle = hidden("DragHandle");
  targeting.lazerAttack14 = hidden("Lazer14");
  targeting.lazerAttack14->transform.SetPosition({3, 10, 20});

  engine.Input().QueueMove(glm::vec2(camera.WorldToScreenPoint({-8, 0, -6})));
  engine.RunFrame(1.0 / 60);
  Select(targeting, static_cast<int>(state.range(0)));
  engine.RunFrame(1.0 / 60);
  TimeIdleUpdates(state, targeting);
}
BENCHMARK(MousePositionIdleUpdate)->ArgName("attack")->Arg(0)->Arg(1)->Arg(14);

// The fractured buildings of a city block whose pieces are all in play: `count` buildings of 60
// pieces in rows to the sides of the middle, switched to their pieces.
void AddRubble(World& world, GameManager* manager, int count) {
  SceneObject& effect = MakeEffect(world, "Effect");
  for (int i = 0; i < count; ++i) {
    const glm::vec3 base(static_cast<float>(i % 10) * 12 - 54, 0, static_cast<float>(i / 10) * 14 + 20);
    MakeBuilding(world, manager, effect, effect, base).pieces->SetActive(true);
  }
}

// Attack 14's idle frame in the real gameplay scene loaded from the content, with the pointer
// over the middle of the screen: one ray cast into the scene's colliders, the laser moved. The
// content leaves the laser empty until attack 14's content exists, so a laser object is given
// to it here. With an argument above 0, that many fractured 60-piece buildings lie around.
void MousePositionLaserInGameplayScene(benchmark::State& state) {
  QuietLog log;
  Engine engine(Quiet(log));
  if (!engine.Scenes().LoadBuildList() || !engine.Scenes().LoadNow("Gameplay")) {
    state.SkipWithError("the gameplay scene did not load");
    return;
  }
  engine.RunFrame(1.0 / 60);
  World& world = engine.GetWorld();
  SceneObject* holder = world.FindPath("Mouse Position");
  auto* targeting = holder ? dynamic_cast<MousePosition*>(FindComponentByType(*holder, "MousePosition")) : nullptr;
  if (!targeting) {
    state.SkipWithError("the gameplay scene has no MousePosition at \"Mouse Position\"");
    return;
  }
  SceneObject* managerObject = world.FindPath("Game Manager");
  AddRubble(world, managerObject ? managerObject->GetComponent<GameManager>().Get() : nullptr,
            static_cast<int>(state.range(0)));
  SceneObject& laser = world.CreateObject("Lazer14");
  laser.transform.SetPosition({0, 10, 20});
  targeting->lazerAttack14 = &laser;
  targeting->attack14Selected = true;
  engine.Input().QueueMove({640, 360});
  engine.RunFrame(1.0 / 60);
  RaycastHit hit;
  if (!engine.Physics().Raycast(targeting->mainCam->ScreenPointToRay({640, 360}), hit)) {
    state.SkipWithError("the pointer is over nothing: the laser would not move");
    return;
  }
  TimeIdleUpdates(state, *targeting);
  state.counters["colliders"] = static_cast<double>(engine.Physics().SimulatedObjectCount());
}
BENCHMARK(MousePositionLaserInGameplayScene)->ArgName("buildings")->Arg(0)->Arg(20);

}  // namespace

void AddDestructionTargets() {
  AddTarget(CounterTarget("BuildingBreakFrames/manual_time", "game us", 1000,
                          "60-piece break, its 2 frames: time beyond the step (us)"));
  AddTarget(TimeTarget("SettledDebrisUpdates/case:0", 30, "2,000 resting pieces' SettledDebris Update, a frame"));
  AddTarget(TimeTarget("SettledDebrisUpdates/case:1", 60, "2,000 sinking pieces' SettledDebris Update, a frame"));
  AddTarget(CounterTarget("SettledDebrisUpdates/case:0", "allocs/frame", 0, "heap allocations a frame, resting"));
  AddTarget(CounterTarget("SettledDebrisUpdates/case:1", "allocs/frame", 0, "heap allocations a frame, sinking"));
  AddTarget(CounterTarget("SettledDebrisFrames/case:0", "game us", 60,
                          "2,000 resting pieces, a frame: time beyond the step (us)"));
  AddTarget(CounterTarget("SettledDebrisFrames/case:1", "game us", 80,
                          "2,000 sinking pieces, a frame: time beyond the step (us)"));
  AddTarget(TimeTarget("MousePositionIdleUpdate/attack:0", 5, "targeting Update, nothing pressed, no attack"));
  AddTarget(TimeTarget("MousePositionIdleUpdate/attack:1", 5, "targeting Update, nothing pressed, attack 1"));
  AddTarget(CounterTarget("MousePositionIdleUpdate/attack:0", "allocs/update", 0,
                          "heap allocations per idle targeting Update, no attack"));
  AddTarget(CounterTarget("MousePositionIdleUpdate/attack:1", "allocs/update", 0,
                          "heap allocations per idle targeting Update, attack 1"));
}

}  // namespace rubble::bench
