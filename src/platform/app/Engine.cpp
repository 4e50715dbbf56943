/*
 * Builds the engine's parts in dependency order and drives them one frame at a time. The
 * constructor loads the configuration, publishes parts in the world's registry for components to
 * find, and separately lists the services that take part in the frame. RunFrame advances the
 * clock, runs posted work, spends accumulated game time in fixed steps, then updates and renders.
 * Destructions and a pending scene load come last, after the frame's callbacks.
 */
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
      ui_(input_, screen_),
      mainThread_(log_),
      ads_(clock_, mainThread_, screen_, [this](const std::string& failure) { log_.Error(failure); }) {
  // Loaded before the calls below, which read "physicsThreads" and "adsFill" from it.
  config_.Load(scenes_.Content(), settings_.userConfigFile, log_);
  physics_.SetThreadCount(PhysicsThreadCount());
  screen_.SetSize(settings_.screenWidth, settings_.screenHeight);
  ads_.SetFillMode(AdsFillMode());
  // A full-screen ad takes the pointer from the game and its UI.
  input_.SetCapture(&ads_);
  app_.AddObserver(adsRelay_);
  RegisterServices();
  // The engine's own services, in frame order: input first, then physics, then the UI, audio and ads.
  AddService(input_);
  AddService(physics_);
  AddService(ui_);
  AddService(audio_);
  AddService(ads_);
}

Engine::~Engine() {
  // Teardown callbacks still find every service alive; the ads raise nothing to the game after it.
  world_.DestroyAll();
  ads_.Shut();
  // The relay is declared after the shell and so is destroyed first; the shell must let go of it
  // before that.
  app_.RemoveObserver(adsRelay_);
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
  services.Add(mainThread_);
  services.Add(ads_);
}

ads::FillMode Engine::AdsFillMode() {
  const std::string& setting = config_.Get("adsFill");
  if (setting.empty()) return ads::FillMode::Fill;
  if (const auto mode = ads::ParseFillMode(setting)) return *mode;
  log_.Warning("settings: \"adsFill\" must be \"fill\", \"nofill\", \"offline\" or \"slow\", not \"" + setting +
               "\"; the ads fill");
  return ads::FillMode::Fill;
}

// Tries the engine settings, then the configuration, then the default. Only the configured value
// is held to 1 to 64: "0" or "65" logs a warning and gives the default, while an empty setting
// gives it silently.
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

void Engine::PostToMainThread(std::function<void()> work) { mainThread_.Post(std::move(work)); }

void Engine::RunFrame(double realSeconds) {
  clock_.BeginFrame(realSeconds);

  mainThread_.RunPending();
  for (EngineService* service : services_) service->BeginFrame();
  world_.RunStarts();

  // Time short of a whole step carries over: from an empty accumulator, a frame time of 0.05 s
  // runs two steps and leaves 0.01 s for later frames.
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
  // A second pass, because fixed steps and BeforeUpdate can create objects whose Start must come
  // before their first Update.
  world_.RunStarts();
  world_.RunUpdates();

  world_.Routines().Resume();

  for (EngineService* service : services_) service->Render();
  for (EngineService* service : services_) service->EndFrame();

  // Runs before the load, so objects already marked for destruction are dealt with first.
  world_.RunDestructions();
  scenes_.ProcessPendingLoad();
}

}  // namespace rubble
