// The `rubble` binary run as a separate process, the way scripts and tools drive it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Outcome = GameRun;

// Holds one temporary folder for a test, with the standard input file and the stored settings in
// it. Processes started one after another by the same test therefore share their settings, while
// separate tests share nothing.
class RubbleProcessTest : public ::testing::Test {
protected:
  /// Runs the binary with `args`, standard input read from `input` (none: empty), and waits.
  /// Every line it writes must be a runner line: frame, time and one payload.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "") {
    // Standard input always comes from a file, so a run without a script or a quit ends at the end
    // of that file instead of waiting for more.
    Outcome outcome = RunGame(args, folder.Write("stdin.txt", input), folder.Path());
    for (const json& parsed : outcome.lines)
      EXPECT_TRUE(parsed.is_object() && parsed.size() == 3 && parsed.contains("frame") && parsed.contains("time"))
          << parsed;
    return outcome;
  }

  /// A headless run on the test content with stored settings in the test's folder.
  std::vector<std::string> Headless(std::vector<std::string> more = {}) const {
    std::vector<std::string> args = {"--headless", "--content", TestContentRoot().string(), "--prefs", prefs.string()};
    // The extra arguments go last. The cases that give --content a second time rely on the later
    // value winning over the one above.
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  TempFolder folder;
  // Nothing here creates the data folder; the process has to do so when it first stores a setting.
  // This line needs the folder member, so it must stay below it.
  fs::path prefs = folder.Path() / "data" / "prefs.sqlite";
};

TEST_F(RubbleProcessTest, AnswersAScriptFileAndStopsAtQuit) {
  // The comment and the blank line get no answer, and the frames after quit never run. That leaves
  // three lines: frames, dump and quit. The standard input passed below must be ignored when a
  // script is given, or its 50 frames would add a line.
  const fs::path script = folder.Write("script.txt", "# warm up\nframes 2\n\ndump\nquit\nframes 5\n");
  const Outcome run = Run(Headless({"--script", script.string()}), "frames 50\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.lines.size(), 3u) << run.out;
  EXPECT_EQ(run.lines[0]["ok"], "frames 2");
  const json& dump = run.lines[1]["dump"];
  EXPECT_EQ(run.lines[1]["frame"], 2);
  EXPECT_EQ(dump["scene"], "Plain");
  ASSERT_EQ(dump["objects"].size(), 2u) << dump;
  EXPECT_EQ(dump["objects"][1]["path"], "Ground/Stone");
  EXPECT_EQ(run.lines[2]["ok"], "quit");
}

TEST_F(RubbleProcessTest, AnswersStandardInputUntilItEnds) {
  // The last command has no newline at its end and must still be carried out.
  const Outcome run = Run(Headless({"--scene", "Plain"}), "frames 3\nnonsense\nframes 1");
  EXPECT_EQ(run.exitCode, 1) << run.err;  // the nonsense failed, and the run went on
  ASSERT_EQ(run.lines.size(), 3u) << run.out;
  EXPECT_EQ(run.lines[0]["ok"], "frames 3");
  EXPECT_EQ(PayloadKey(run.lines[1]), "error");
  EXPECT_EQ(run.lines[2]["ok"], "frames 1");
  // Three frames and one more; the refused line runs none.
  EXPECT_EQ(run.lines[2]["frame"], 4);
}

TEST_F(RubbleProcessTest, WaitCountsFramesAtTheGivenFrameRate) {
  // Waiting 1 second at 30 frames a second is 30 frames, and 0.5 seconds adds 15, which makes 45.
  const Outcome run = Run(Headless({"--fps", "30"}), "wait 1\nwait 0.5\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 2u) << run.out;
  EXPECT_EQ(run.lines[0]["ok"], "wait 1");
  EXPECT_EQ(run.lines[0]["frame"], 30);
  // A thirtieth of a second has no exact binary form, so the time is compared with a tolerance.
  EXPECT_NEAR(run.lines[0]["time"].get<double>(), 1.0, 1e-5);
  EXPECT_EQ(run.lines[1]["frame"], 45);
}

TEST_F(RubbleProcessTest, StoredSettingsOutliveTheProcess) {
  Outcome run = Run(Headless(), "prefs set best 42\nprefs set \"sound on\" 1\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  // The first process has ended by now, so what the next one reads can only come from this file.
  ASSERT_TRUE(fs::exists(prefs));

  run = Run(Headless(), "prefs get best\nprefs get \"sound on\"\nprefs get never\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.lines.size(), 3u) << run.out;
  EXPECT_EQ(run.lines[0]["prefs"], json({{"key", "best"}, {"value", 42}}));
  EXPECT_EQ(run.lines[1]["prefs"], json({{"key", "sound on"}, {"value", 1}}));
  // A key that was never set reads as 0, without an error and without changing the exit code.
  EXPECT_EQ(run.lines[2]["prefs"], json({{"key", "never"}, {"value", 0}}));
}

TEST_F(RubbleProcessTest, ADamagedSettingsFileIsReportedOnceMovedAsideAndReplaced) {
  // Not a database, though its text looks like a stored value. The answer to "prefs get best" must
  // be 0, not 42.
  const std::string garbage = "best=42\n" + std::string(6000, '\x5a');
  folder.Write("data/prefs.sqlite", garbage);

  Outcome run = Run(Headless(), "prefs get best\nprefs set best 3\nframes 1\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> errors = ErrorsOf(run.lines);
  ASSERT_EQ(errors.size(), 1u) << run.out;
  EXPECT_NE(errors[0].find(prefs.string()), std::string::npos) << errors[0];
  // The report comes first, ahead of the answers to get, set and frames. The damage does not count
  // as a failed command, so the exit code stays 0.
  ASSERT_EQ(run.lines.size(), 4u) << run.out;
  EXPECT_EQ(run.lines[1]["prefs"]["value"], 0);
  EXPECT_EQ(run.lines[2]["prefs"]["value"], 3);
  EXPECT_EQ(run.lines[3]["ok"], "frames 1");

  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(prefs.parent_path()))
    if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  // The old file is kept byte for byte, and the error names both the original path and the new
  // one.
  EXPECT_EQ(ReadText(aside[0]), garbage);
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

  // A second process finds the replacement in good order: it reports nothing and reads back the 3
  // stored by the first.
  run = Run(Headless(), "prefs get best\n");
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  ASSERT_EQ(run.lines.size(), 1u) << run.out;
  EXPECT_EQ(run.lines[0]["prefs"]["value"], 3);
}

TEST_F(RubbleProcessTest, TheGeneratedContentFolderIsGivenApartFromTheSourceOne) {
  const fs::path source = folder.Path() / "source";
  const fs::path generated = folder.Path() / "made";
  // The build list is only in the source folder and the scene only in the generated one, so the
  // first run works only if both are searched.
  folder.Write("source/build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Town"]})");
  folder.Write("made/scenes/Town.json", R"({"format": "rubble-scene", "version": 1, "objects": [{"name": "Square"}]})");
  const auto args = [&](const std::string& made) {
    return std::vector<std::string>{"--headless", "--content", source.string(), "--generated", made,
                                    "--prefs", prefs.string(), "--scene", "Town"};
  };

  const Outcome found = Run(args(generated.string()), "dump\n");
  EXPECT_EQ(found.exitCode, 0) << found.err;
  ASSERT_EQ(found.lines.size(), 1u) << found.out;
  EXPECT_EQ(found.lines[0]["dump"]["scene"], "Town");
  EXPECT_EQ(found.lines[0]["dump"]["objects"][0]["path"], "Square");

  // An empty --generated switches that folder off. Town is still listed but its file cannot be
  // found, so the run goes on without a scene: one error line, then a dump with an empty scene
  // name. The exit code is still 0, because no command failed.
  const Outcome none = Run(args(""), "dump\n");
  EXPECT_EQ(none.exitCode, 0) << none.err;
  ASSERT_EQ(none.lines.size(), 2u) << none.out;
  EXPECT_NE(none.lines[0]["error"].get<std::string>().find("scenes/Town.json: cannot be read"), std::string::npos)
      << none.out;
  EXPECT_EQ(none.lines[1]["dump"]["scene"], "");
}

// Exit code 2 marks a run that never started, while 1 marks one in which a command failed. The
// reason goes to standard error and standard output stays empty, so a tool reading runner lines
// never meets a stray one.
TEST_F(RubbleProcessTest, BadArgumentsExitWithTwoAndSayWhy) {
  const std::string missing = (folder.Path() / "missing.txt").string();
  const std::string unlisted = (folder.Path() / "unlisted").string();
  // Has a scene but no build.json, which is what the build list case needs. With a generated
  // folder left to its default, the list might be found elsewhere, so that case also passes an
  // empty one.
  folder.Write("unlisted/scenes/Town.json", R"({"format": "rubble-scene", "version": 1, "objects": []})");
  const struct {
    std::vector<std::string> args;
    std::string fragment;
  } cases[] = {
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--scene"}, "--scene needs a value"},
      {{"--generated"}, "--generated needs a value"},
      {{"--fps", "0"}, "--fps needs a number from 1 to 1000"},
      {{"--fps", "fast"}, "--fps needs a number"},
      {{"--screen", "1280"}, "--screen needs WIDTHxHEIGHT"},
      {{"--screen", "0x720"}, "--screen needs WIDTHxHEIGHT"},
      {{"--script", missing}, "cannot read the script"},
      {{"--script", folder.Path().string()}, "the script " + folder.Path().string() + " is a folder"},
      {{"--screenshot", "shot.png"}, "--screenshot shot.png needs the window"},
      {{"--fullscreen"}, "--fullscreen needs the window"},
      {{"--content", unlisted, "--generated", ""}, "the content folder " + unlisted + " has no build list"},
      {{"--content", missing}, "the content folder " + missing + " is not a folder"},
  };
  for (const auto& bad : cases) {
    // The quit makes a wrongly accepted argument end the run at once, and the checks below then
    // report it.
    const Outcome run = Run(Headless(bad.args), "quit\n");
    EXPECT_EQ(run.exitCode, 2) << bad.fragment;
    EXPECT_NE(run.err.find(bad.fragment), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << bad.fragment;
  }
  // Arguments are refused before the settings are opened, so not one of these runs may leave a
  // file behind.
  EXPECT_FALSE(fs::exists(prefs));
}

}  // namespace
}  // namespace rubble::test
