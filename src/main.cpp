// The game's entry point: the headless runner (and, on a display, the windowed player).

#include <cstdio>
#include <fstream>
#include <iostream>

#include "GameInfo.h"
#include "platform/app/CommandLine.h"
#include "platform/app/Engine.h"
#include "platform/app/HeadlessRunner.h"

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

  std::ifstream script;
  if (options.script) {
    script.open(*options.script);
    if (!script) {
      std::fprintf(stderr, "rubble: cannot read the script %s\n", options.script->string().c_str());
      return 2;
    }
  }
  if (!options.headless)
    std::fprintf(stderr, "%s %s: this build has no window yet, so it runs headless; type commands "
                         "(frames N, dump, quit), one a line.\n",
                 game::kTitle, game::Version());

  // The runner's output is the log's sink from the start, so every line reaches it.
  RunnerOutput output(std::cout);
  EngineSettings settings;
  settings.logSink = &output;
  settings.prefsFile = options.prefs.value_or(DefaultPrefsFile());
  if (options.content) settings.contentRoot = *options.content;
  settings.screenWidth = options.screenWidth;
  settings.screenHeight = options.screenHeight;

  Engine engine(settings);
  HeadlessRunner runner(engine, output, options.fps);
  if (engine.Scenes().LoadBuildList()) engine.Scenes().LoadNow(options.scene);
  return runner.Run(options.script ? static_cast<std::istream&>(script) : std::cin);
}
