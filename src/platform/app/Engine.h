#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/app/AdsAppRelay.h"
#include "platform/app/AppConfig.h"
#include "platform/app/AppShell.h"
#include "platform/assets/MaterialLibrary.h"
#include "platform/assets/SpriteLibrary.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/core/EngineService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameClock.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/UiSystem.h"

namespace rubble {

/// How an engine is set up.
struct EngineSettings {
  /// The content folder: scenes, templates, the build list.
  std::filesystem::path contentRoot = RUBBLE_CONTENT_DIR;
  /// The content the build generates, read for the files the content folder lacks; empty: none.
  std::filesystem::path generatedContentRoot = RUBBLE_GENERATED_DIR "/content";
  /// The stored-settings file; empty keeps stored settings in memory (tests, benchmarks).
  std::filesystem::path prefsFile;
  int screenWidth = 1280;
  int screenHeight = 720;
  /// The font the user interface draws with; empty takes $RUBBLE_FONT, or else DejaVu Sans.
  std::filesystem::path fontFile;
  /// A sink attached to the debug log before anything is logged (not owned).
  LogSink* logSink = nullptr;
  /// The user's settings file, which overrides the content's settings.json; empty: none.
  std::filesystem::path userConfigFile;
  /// The threads the physics steps on; 0 takes the setting "physicsThreads" of the settings
  /// files, or else PhysicsThreads::DefaultCount (the cores less one, at most 8).
  int physicsThreads = 0;
};

/// The engine: the world of scene objects and the services the game reaches through its
/// components (each registered with the world by its type), run one frame at a time. The frame, in order:
/// 1. main-thread work posted from other threads, input sampling;
/// 2. physics: while the accumulated game time holds a fixed step (0.02 s), FixedUpdate of
///    every behaviour, then one step of each service with its contact callbacks;
/// 3. UI pointer events, then Start of what is new and Update of every behaviour;
/// 4. timed routines whose wait has passed, then delayed calls by name;
/// 5. render and audio;
/// 6. the ads' events now due (raised on their worker while the main thread waits), pending
///    destructions, then a pending scene load.
class Engine {
public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  DebugLog& Log() { return log_; }
  GameClock& Clock() { return clock_; }
  World& GetWorld() { return world_; }
  PrefsStore& Prefs() { return prefs_; }
  SceneDirector& Scenes() { return scenes_; }
  AppShell& App() { return app_; }
  /// The size of the screen the frame is drawn on.
  Screen& GetScreen() { return screen_; }
  /// The game's settings (content/settings.json and the user's overrides).
  AppConfig& Config() { return config_; }
  AudioSystem& Audio() { return audio_; }
  PointerInput& Input() { return input_; }
  PhysicsWorld& Physics() { return physics_; }
  UiSystem& Ui() { return ui_; }
  MaterialLibrary& Materials() { return materials_; }
  /// The sprites of the content, read when first drawn: one store for the UI and textures.
  SpriteLibrary& Sprites() { return sprites_; }
  MeshLibrary& Meshes() { return meshes_; }
  /// The animation clips of the content, read when first played.
  AnimationLibrary& Animations() { return animations_; }
  RenderScene& Rendering() { return rendering_; }
  /// The ads SDK stand-in; its fill mode starts as the setting "adsFill".
  ads::MobileAds& Ads() { return ads_; }
  /// Work for the main thread from any thread, run at the start of the next frame.
  MainThreadQueue& MainThread() { return mainThread_; }
  const EngineSettings& Settings() const { return settings_; }

  /// Runs one frame covering `realSeconds` of real time.
  void RunFrame(double realSeconds);

  /// Adds a service to the frame (not owned); services are called in the order added. Its
  /// components find it through the world's services only if it is registered there too.
  void AddService(EngineService& service);
  void RemoveService(EngineService& service);

  /// Hands work to the main thread; it runs at the start of the next frame. Safe from any thread.
  void PostToMainThread(std::function<void()> work);

private:
  void RegisterServices();
  // The setting "adsFill": the fill mode the ads start in.
  ads::FillMode AdsFillMode();
  // The physics' thread count: the settings', the settings file's, or the default.
  int PhysicsThreadCount();

  EngineSettings settings_;
  DebugLog log_;
  GameClock clock_;
  AppShell app_;
  Screen screen_;
  AppConfig config_;
  AudioSystem audio_;
  PrefsStore prefs_;
  World world_;
  SceneDirector scenes_;
  MaterialLibrary materials_;
  SpriteLibrary sprites_;
  MeshLibrary meshes_;
  AnimationLibrary animations_;
  RenderScene rendering_;
  PointerInput input_;
  PhysicsWorld physics_;
  UiSystem ui_;
  MainThreadQueue mainThread_;
  // After everything its handlers may touch, so its worker stops first.
  ads::MobileAds ads_;
  AdsAppRelay adsRelay_{ads_};
  std::vector<EngineService*> services_;
  double fixedAccumulator_ = 0;
};

}  // namespace rubble
