// The game's entry point: the windowed player, or the headless runner with --headless.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "GameInfo.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/player/WindowedPlayer.h"

int main(int argc, char** argv) {
  using namespace rubble;
  const auto parsed = ParseCommandLine(argc, argv);
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "rubble: %s\n%s", error->c_str(), CommandLineUsage().c_str());
    return 2;
  }
  const CommandLine& options = std::get<CommandLine>(parsed);
  if (options.help) {
    std::fputs(CommandLineUsage().c_str(), stdout);
    return 0;
  }

  const std::filesystem::path generatedRoot = options.generated.value_or(EngineSettings{}.generatedContentRoot);
  if (const auto refusal = RefuseCommandLine(options, generatedRoot)) {
    std::fprintf(stderr, "rubble: %s\n", refusal->c_str());
    return 2;
  }

  std::ifstream script;
  if (options.script) {
    script.open(*options.script);
    if (!script) {
      std::fprintf(stderr, "rubble: cannot read the script %s\n", options.script->string().c_str());
      return 2;
    }
  }

  // The runner's output is the log's sink from the start, so every line reaches it; playing in
  // the window without a script, the log is printed as it comes.
  const bool scripted = options.headless || options.script;
  RunnerOutput output(std::cout);
  EngineSettings settings;
  if (scripted) settings.logSink = &output;
  settings.prefsFile = options.prefs.value_or(DefaultPrefsFile());
  settings.userConfigFile = DefaultDataFolder() / "settings.json";
  if (options.content) settings.contentRoot = *options.content;
  if (options.generated) settings.generatedContentRoot = *options.generated;
  settings.screenWidth = options.screenWidth;
  settings.screenHeight = options.screenHeight;
  settings.physicsThreads = options.physicsThreads;
  Engine engine(settings);

  if (options.headless) {
    ScriptRunner runner(engine, output, options.fps);
    if (engine.Scenes().LoadBuildList()) engine.Scenes().LoadNow(options.scene);
    return runner.Run(options.script ? static_cast<std::istream&>(script) : std::cin);
  }

  WindowedPlayer player(engine);
  WindowSettings window;
  window.title = game::kTitle;
  window.width = options.screenWidth;
  window.height = options.screenHeight;
  window.fullscreen = options.fullscreen;
  if (!player.Open(window)) {
    std::fprintf(stderr, "rubble: the window cannot open here; run with --headless to play without one\n");
    return 1;
  }
  // A script's runner is there before the first scene loads, as it is headless, so that scene's
  // sounds, URLs and quitting are written too.
  std::optional<ScriptRunner> runner;
  if (options.script) runner.emplace(engine, output, options.fps, &player);
  if (engine.Scenes().LoadBuildList()) engine.Scenes().LoadNow(options.scene);
  if (runner) return player.PlayScript(*runner, script);
  return player.Play(options.screenshot ? std::optional<std::string>(options.screenshot->string()) : std::nullopt,
                     options.after);
}
