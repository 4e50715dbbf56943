#include "platform/app/Engine.h"

#include <algorithm>
#include <string>

#include "platform/core/NumberText.h"
#include "platform/physics/PhysicsThreads.h"

namespace rubble {

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      log_(settings_.logSink),
      app_(log_),
      audio_(clock_),
      prefs_(settings_.prefsFile, log_),
      world_(clock_, log_),
      scenes_(world_, log_, ContentLibrary(settings_.contentRoot, settings_.generatedContentRoot)),
      materials_(scenes_.Content(), log_),
      sprites_(scenes_.Content(), log_),
      meshes_(scenes_.Content()),
      animations_(scenes_.Content(), log_),
      input_(log_),
      ui_(input_, screen_) {
  config_.Load(scenes_.Content(), settings_.userConfigFile, log_);
  physics_.SetThreadCount(PhysicsThreadCount());
  screen_.SetSize(settings_.screenWidth, settings_.screenHeight);
  RegisterServices();
  // The engine's own services, in frame order: input first, then physics, then the UI and audio.
  AddService(input_);
  AddService(physics_);
  AddService(ui_);
  AddService(audio_);
}

Engine::~Engine() {
  // Teardown callbacks still find every service alive.
  world_.DestroyAll();
  services_.clear();
}

void Engine::RegisterServices() {
  ServiceRegistry& services = world_.Services();
  services.Add(app_);
  services.Add(screen_);
  services.Add(config_);
  services.Add(audio_);
  services.Add(prefs_);
  services.Add(scenes_);
  services.Add(scenes_.Templates());
  services.Add(materials_);
  services.Add(sprites_);
  services.Add(meshes_);
  services.Add(animations_);
  services.Add(rendering_);
  services.Add(input_);
  services.Add(physics_);
  services.Add(ui_);
}

int Engine::PhysicsThreadCount() {
  if (settings_.physicsThreads > 0) return settings_.physicsThreads;
  const std::string& setting = config_.Get("physicsThreads");
  if (setting.empty()) return PhysicsThreads::DefaultCount();
  const auto count = ParseInt32(setting);
  if (!count || *count < 1 || *count > 64) {
    log_.Warning("settings: \"physicsThreads\" must be a number from 1 to 64, not \"" + setting +
                 "\"; the physics steps on " + std::to_string(PhysicsThreads::DefaultCount()) + " threads");
    return PhysicsThreads::DefaultCount();
  }
  return *count;
}

void Engine::AddService(EngineService& service) { services_.push_back(&service); }

void Engine::RemoveService(EngineService& service) {
  services_.erase(std::remove(services_.begin(), services_.end(), &service), services_.end());
}

void Engine::PostToMainThread(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
  hasPosted_.store(true, std::memory_order_release);
}

void Engine::RunPostedWork() {
  if (!hasPosted_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(postedMutex_);
    std::swap(posted_, running_);
    hasPosted_.store(false, std::memory_order_relaxed);
  }
  for (auto& work : running_) {
    try {
      work();
    } catch (const std::exception& error) {
      log_.Error(std::string("Exception in work posted to the main thread: ") + error.what());
    } catch (...) {
      log_.Error("Exception in work posted to the main thread: unknown failure");
    }
  }
  running_.clear();
}

void Engine::RunFrame(double realSeconds) {
  clock_.BeginFrame(realSeconds);

  RunPostedWork();
  for (EngineService* service : services_) service->BeginFrame();
  world_.RunStarts();

  fixedAccumulator_ += clock_.FrameTime();
  const double step = GameClock::kFixedStep;
  // A hair of tolerance keeps 0.02 s frames from skipping a step on rounding.
  while (fixedAccumulator_ >= step - 1e-9) {
    fixedAccumulator_ -= step;
    clock_.SetInFixedStep(true);
    world_.RunFixedUpdates();
    for (EngineService* service : services_) service->FixedStep(GameClock::kFixedStep);
    clock_.SetInFixedStep(false);
  }

  for (EngineService* service : services_) service->BeforeUpdate();
  world_.RunStarts();
  world_.RunUpdates();

  world_.Routines().Resume();

  for (EngineService* service : services_) service->Render();

  world_.RunDestructions();
  scenes_.ProcessPendingLoad();
  // Settings a failed write left unsaved are tried again every few seconds of real time.
  prefs_.Tick(clock_.RealElapsedTime());
}

}  // namespace rubble
