// The runner's commands, one a line of the input, against the game's small result scene,
// loaded afresh for each input: each line goes through the command splitter and then the runner
// as a script's line would. So that an input stays quick, a line asking for more than a few
// frames or a moment's wait is only split, an input runs at most 16 lines, and the build list
// has the result scene in the places of the town and the demo, which take too long to load for
// each input (a button of the result scene loads the town by its index). A bad line is an
// "error" answer; anything that escapes, and every sanitizer report, is a find.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/app/AppShell.h"
#include "platform/app/CommandText.h"
#include "platform/app/Engine.h"
#include "platform/app/RunnerOutput.h"
#include "platform/app/ScriptRunner.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneDirector.h"

namespace rubble::fuzz {
namespace {

constexpr int kMaxLines = 16;
constexpr double kMaxFrames = 2;
constexpr double kMaxWait = 1.0 / 30;
constexpr const char* kScene = "Result";

// Swallows the runner's answers.
class NullBuffer final : public std::streambuf {
protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

struct Setup {
  Setup() : out(&buffer), output(out), engine(Settings()), runner(engine, output) {
    engine.Scenes().SetBuildList(BuildList({"Consent", kScene, "Quit", kScene, kScene}));
  }

  static EngineSettings Settings() {
    EngineSettings settings;
    settings.physicsThreads = 1;
    return settings;
  }

  NullBuffer buffer;
  std::ostream out;
  RunnerOutput output;
  Engine engine;
  ScriptRunner runner;
};

// The engine of the run; once an input has made the app quit, a new one, since quitting is
// for good and the next inputs would run no frame.
Setup& TheSetup() {
  static std::unique_ptr<Setup> setup;
  if (!setup || setup->engine.App().IsQuitRequested()) {
    setup.reset();
    setup = std::make_unique<Setup>();
  }
  return *setup;
}

// Whether the runner may carry out `line` within the time of one input.
bool Quick(std::string_view line) {
  const auto split = SplitCommand(Trim(line), 1);
  if (!split || split->words.empty()) return true;
  const std::string& command = split->words[0];
  const std::string rest = split->rest;
  if (command == "frames" || command == "wait") {
    const double amount = std::strtod(rest.c_str(), nullptr);
    // NaN fails both comparisons; the runner refuses it.
    return !(amount > (command == "frames" ? kMaxFrames : kMaxWait));
  }
  return true;
}

}  // namespace
}  // namespace rubble::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rubble;
  using namespace rubble::fuzz;
  Setup& setup = TheSetup();
  setup.engine.GetWorld().RunDestructions();
  setup.engine.Scenes().LoadNow(kScene);

  std::string_view text = AsText(data, size);
  for (int lines = 0; lines < kMaxLines && !text.empty(); ++lines) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    for (std::size_t count = 0; count <= 3; ++count) SplitCommand(line, count);
    if (Quick(line) && !setup.runner.Execute(line)) break;
  }
  return 0;
}
