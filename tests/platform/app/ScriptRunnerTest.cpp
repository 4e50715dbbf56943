/*
 * Feeds text commands to a ScriptRunner that drives a real engine holding the scene "Main", then
 * checks both the JSON lines written and the state the engine is left in. A test usually passes
 * one line through the fixture's Run, which executes it and drains the output; tests of whole
 * scripts hand the runner a stream and drain afterwards. Clock, world, preferences and journal are
 * shared by all steps within a test, so expected frame numbers and values build up from step to
 * step. Draining after each step keeps one command's output from being counted as the next one's.
 */
#include "platform/app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/CommandText.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneDump.h"
#include "support/EngineFixture.h"
#include "support/RunnerLines.h"

namespace rubble::test {

/// Operations that reach what the runner reports besides its own answers.
class RunnerProbe : public Behaviour {
  RUBBLE_COMPONENT(RunnerProbe)
public:
  void Poke() { target->SetName("poked"); }  // throws while `target` is empty
  // The text goes through the engine's log, and the runner turns it into a "stdout" line written
  // ahead of the command's own answer.
  void Say(const std::string& text) { Log().StdOut(text); }
  void Open(const std::string& url) { Service<AppShell>().OpenUrl(url); }
  // Quitting does not cut the call short: the runner still answers the command with "ok" and ends
  // the run after it.
  void Leave() { Service<AppShell>().Quit(); }

  // Left empty when the fixture adds the component, so the first Poke fails; a test fills it later
  // with a "set" command.
  Ref<SceneObject> target;
};

// Scripts reach the probe through the strings given here, so they must match the
// Component.Operation and Component.field text in the commands below.
RUBBLE_REGISTER(RunnerProbe, type) {
  type.Field("target", &RunnerProbe::target)
      .Op("Poke", &RunnerProbe::Poke)
      .Op("Say", &RunnerProbe::Say)
      .Op("Open", &RunnerProbe::Open)
      .Op("Leave", &RunnerProbe::Leave);
}

namespace {

using nlohmann::json;

// GoogleTest builds a new fixture for each test, so frame counts start from 0 every time and no
// scene change leaks into the next test.
class RunnerTest : public EngineTest {
protected:
  // The build list is loaded first, then the scene. EXPECT is used because the ASSERT macros
  // return from the function, which a constructor does not allow.
  RunnerTest() {
    EXPECT_TRUE(engine.Scenes().LoadBuildList());
    EXPECT_TRUE(engine.Scenes().LoadNow("Main"));
    // Has to follow LoadNow, since there is no Player to attach to before the scene is in.
    world.FindPath("Player")->AddComponent<RunnerProbe>();
    // Throws away what loading the scene recorded, so that a test's first TakeJournal holds just
    // what its own commands caused.
    TakeJournal();
  }

  /// Carries out one line and returns what the runner wrote for it.
  std::vector<json> Run(std::string_view line, bool goesOn = true) {
    // Execute's result tells whether the run goes on, not whether the command worked: a bad
    // command also returns true.
    EXPECT_EQ(runner.Execute(line), goesOn) << line;
    return TakeLines();
  }

  /// The lines written since the last call; each must be a JSON object with "frame", "time"
  /// and one more key.
  std::vector<json> TakeLines() {
    std::vector<json> lines;
    for (const json& parsed : written.Take()) {
      EXPECT_TRUE(parsed.is_object()) << parsed;
      // A value that is not an object has already failed the test; keeping it would make the
      // callers' lookups by key throw.
      if (!parsed.is_object()) continue;
      // Frame, time and one payload. An answer and an output therefore never share a line, and
      // PayloadKey has a single key to find.
      EXPECT_EQ(parsed.size(), 3u) << parsed;
      // The contains check must come first: on a const json, operator[] has no defined result for
      // a missing key.
      EXPECT_TRUE(parsed.contains("frame") && parsed["frame"].is_number_unsigned()) << parsed;
      EXPECT_TRUE(parsed.contains("time") && parsed["time"].is_number()) << parsed;
      lines.push_back(parsed);
    }
    return lines;
  }

  /// The fields of the Player's TestLinks as a dump shows them.
  json PlayerLinks() const { return DumpObject(*world.FindPath("Player"))["components"][1]["fields"]; }

  // Must stay above the runner, which is built from its output; members are initialised in the
  // order they are declared.
  RunnerLines written;
  // At 60 frames a second "wait 0.5" comes to 30 frames and "frames 3" to 0.05 seconds.
  ScriptRunner runner{engine, written.output, 60};
};

TEST_F(RunnerTest, FramesAndWaitRunTheEngineAndEveryAnswerCarriesFrameAndTime) {
  // Frame and time are running totals. After "frames 3", "wait 0.5" adds 30 frames to reach 33,
  // which is 33 / 60 = 0.55 seconds; the two zero steps answer without moving the clock.
  const struct {
    const char* line;
    uint64_t frame;
    double time;
  } steps[] = {{"frames 3", 3, 3.0 / 60}, {"frames 0", 3, 3.0 / 60}, {"wait 0.5", 33, 0.55}, {"wait 0", 33, 0.55},
               {"  frames 2  ", 35, 35.0 / 60}};
  for (const auto& step : steps) {
    const std::vector<json> lines = Run(step.line);
    ASSERT_EQ(lines.size(), 1u) << step.line;
    // The answer echoes the command without its outer blanks, so "  frames 2  " comes back as
    // "frames 2".
    EXPECT_EQ(lines[0]["ok"], std::string(Trim(step.line)));
    EXPECT_EQ(lines[0]["frame"], step.frame) << step.line;
    EXPECT_NEAR(lines[0]["time"].get<double>(), step.time, 1e-5) << step.line;
    EXPECT_EQ(engine.Clock().FrameCount(), step.frame);
  }
}

TEST_F(RunnerTest, CallRunsAnOperationWithOrWithoutItsArgument) {
  // Quotes hold a path with a space together, a slash leads to a child, and an integer argument
  // may carry either sign: "+3" arrives as 3 and is recorded as "Mark3".
  const struct {
    const char* line;
    std::vector<std::string> journal;
  } calls[] = {
      {"call Player TestRecorder.Mark", {"player.Mark"}},
      {"call Player TestRecorder.MarkWith 4", {"player.Mark4"}},
      {"call Player TestRecorder.MarkWith -12", {"player.Mark-12"}},
      {"call \"Crate A\" TestRecorder.Mark", {"crate.Mark"}},
      {"call Old/OldChild TestRecorder.MarkWith +3", {"oldChild.Mark3"}},
  };
  for (const auto& call : calls) {
    const std::vector<json> lines = Run(call.line);
    ASSERT_EQ(lines.size(), 1u) << call.line;
    // The echo is the line as typed, with the quotes around "Crate A" still in it.
    EXPECT_EQ(lines[0]["ok"], call.line);
    EXPECT_EQ(TakeJournal(), call.journal) << call.line;
  }

  // What an operation writes comes before the answer.
  const std::vector<json> lines = Run("call Player RunnerProbe.Say \"two  words, \\\"quoted\\\"\"");
  // The quoted argument reaches the operation decoded: the outer quotes are gone, each \" has
  // become a plain quote and the double space is kept.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["stdout"], "two  words, \"quoted\"");
  EXPECT_EQ(PayloadKey(lines[1]), "ok");
}

TEST_F(RunnerTest, SetLoadsAValueOfEachKindAndTheDumpShowsIt) {
  // The value is the whole rest of the line, so it may hold spaces without quotes. Quoting matters
  // where the text would also read as JSON: "[1, 2]" in quotes is stored as text, not as a list.
  const struct {
    const char* field;
    const char* value;
    // What the dump gives back can be fuller than what was typed: the colour gains its alpha,
    // curve keys grow from two numbers to four and the operation gets a null "arg". In these
    // initialisers a list of pairs that each start with a string becomes an object, other lists an
    // array.
    json dumped;
  } sets[] = {
      {"speed", "4.25", 4.25},
      {"count", "-12", -12},
      {"flag", "false", false},
      {"text", "hello there", "hello there"},  // not JSON, so taken as a bare string
      {"text", "\"[1, 2]\"", "[1, 2]"},
      {"offset", "[1, -2, 3.5]", {1, -2, 3.5}},
      {"turn", "[0, 0, 1, 0]", {0, 0, 1, 0}},
      {"colour", "\"#ff0000\"", {1, 0, 0, 1}},
      {"curve", "[[0, 1], [1, 0]]", {{0, 1, 0, 0}, {1, 0, 0, 0}}},
      {"object", "\"Crate A/Lid\"", "Crate A/Lid"},
      {"object", "null", nullptr},
      {"transform", "Player/Camera", "Player/Camera"},
      {"recorder", "template:Crate", "template:Crate"},
      {"objects", R"(["Player", null, "template:Crate/Lid"])", {"Player", nullptr, "template:Crate/Lid"}},
      {"onPress",
       R"({"target": "Crate A", "component": "TestRecorder", "operation": "Mark"})",
       {{"target", "Crate A"}, {"component", "TestRecorder"}, {"operation", "Mark"}, {"arg", nullptr}}},
      {"runtimeCounter", "9", 9},
  };
  for (const auto& set : sets) {
    const std::string line = std::string("set Player TestLinks.") + set.field + " " + set.value;
    const std::vector<json> lines = Run(line);
    ASSERT_EQ(lines.size(), 1u) << line;
    EXPECT_EQ(lines[0]["ok"], line);
    // Read back after each step, because later rows overwrite the same field: "object" first holds
    // the lid, then null.
    EXPECT_EQ(PlayerLinks()[set.field], set.dumped) << line;
  }

  // The dump shows references as paths; the checks from here on make sure that they point at the
  // real objects as well.
  const auto links = world.FindPath("Player")->GetComponent<TestLinks>();
  EXPECT_EQ(links->transform.Get(), &world.FindPath("Player/Camera")->transform);
  // Fatal on failure, because the next line follows the reference.
  ASSERT_TRUE(links->recorder);
  EXPECT_TRUE(links->recorder->Owner().IsTemplate());
  links->onPress.Invoke(engine.Log());
  // A single entry also shows that none of the "set" commands above called an operation while
  // storing it.
  EXPECT_EQ(TakeJournal(), std::vector<std::string>{"crate.Mark"});
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RunnerTest, DumpShowsTheSceneOrOneObjectWithItsDescendants) {
  // Keeps the order of the dump, so the comparisons below also pin that a parent comes before its
  // children.
  const auto paths = [](const json& dump) {
    std::vector<std::string> found;
    for (const json& object : dump["objects"]) found.push_back(object["path"]);
    return found;
  };
  std::vector<json> lines = Run("dump");
  ASSERT_EQ(lines.size(), 1u);
  // Refers into lines, so it may be used only until lines is assigned again for the next command.
  const json& all = lines[0]["dump"];
  EXPECT_EQ(all["scene"], "Main");
  EXPECT_EQ(all["timeScale"], 1);
  EXPECT_EQ(all["masterVolume"], 1);
  EXPECT_EQ(paths(all), (std::vector<std::string>{"Player", "Player/Camera", "Player/Camera/Lens", "Crate A",
                                                  "Crate A/Lid", "Keeper", "Old", "Old/OldChild"}));
  EXPECT_EQ(all["objects"][0], DumpObject(*world.FindPath("Player")));

  // Descendants at any depth belong to the object's dump, siblings do not; the lid further down
  // has no children and comes alone.
  lines = Run("dump Player");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(paths(lines[0]["dump"]), (std::vector<std::string>{"Player", "Player/Camera", "Player/Camera/Lens"}));
  lines = Run("dump \"Crate A/Lid\"");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(paths(lines[0]["dump"]), std::vector<std::string>{"Crate A/Lid"});
}

TEST_F(RunnerTest, PrefsAreSetAndRead) {
  const struct {
    const char* line;
    const char* key;
    int64_t value;
  } steps[] = {{"prefs get best", "best", 0},
               {"prefs set best 42", "best", 42},
               {"prefs get best", "best", 42},
               {"prefs set best -2147483648", "best", -2147483648},
               {"prefs set \"high score\" +7", "high score", 7},
               {"prefs get \"high score\"", "high score", 7}};
  for (const auto& step : steps) {
    const std::vector<json> lines = Run(step.line);
    ASSERT_EQ(lines.size(), 1u) << step.line;
    // Compared as a whole object, so an additional member in the answer would fail the test too.
    EXPECT_EQ(lines[0]["prefs"], json({{"key", step.key}, {"value", step.value}})) << step.line;
  }
  EXPECT_EQ(engine.Prefs().GetInt("high score"), 7);
}

TEST_F(RunnerTest, LoadChangesTheSceneByNameOrIndex) {
  std::vector<json> lines = Run("load Second");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], "load Second");
  // The new scene is in place when the command returns; no frame has to be run first.
  EXPECT_EQ(engine.Scenes().ActiveScene(), "Second");
  EXPECT_NE(world.FindPath("Newcomer"), nullptr);
  EXPECT_EQ(world.FindPath("Player"), nullptr);

  // The number is a position in the build list, where "Main" sits at 1.
  lines = Run("load 1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], "load 1");
  EXPECT_EQ(engine.Scenes().ActiveScene(), "Main");
  EXPECT_NE(world.FindPath("Player"), nullptr);
}

// A command that must be refused. Some rows sit just past a limit: "wait 40000000" is 2400000000
// frames at 60 a second, above 2147483647. 1e39 is a valid number but too big for a float, while
// 1e400 does not even parse as one, hence their different messages.
struct BadLine {
  const char* line;
  // A part of the expected message, looked for anywhere in it, so the wording around it may
  // change.
  const char* fragment;
};

// None of these may run a frame, call an operation or change a field or a setting.
const BadLine kBadLines[] = {
    {"jump 3", "unknown command \"jump\""},
    {"jump\xff\xfe 3", "unknown command \"jump"},  // not UTF-8: the line must still be written
    {"\"frames 3", "cannot read the command"},
    {"frames", "frames needs a whole number"},
    {"frames x", "frames needs a whole number"},
    {"frames -2", "frames needs a whole number"},
    {"frames 1.5", "frames needs a whole number"},
    {"wait", "wait needs a number"},
    {"wait soon", "wait needs a number"},
    {"wait -1", "wait needs a number"},
    {"wait nan", "wait needs a number"},
    {"wait inf", "wait needs a number"},
    {"wait 1e30", "is more than 2147483647 frames"},
    {"wait 40000000", "is more than 2147483647 frames"},
    {"call Player", "call needs PATH Component.Operation"},
    {"call Player TestRecorder", "call needs PATH Component.Operation"},
    {"call Player .Mark", "call needs PATH Component.Operation"},
    {"call Nowhere TestRecorder.Mark", "no object at \"Nowhere\""},
    {"call Player/Nose TestRecorder.Mark", "no object at \"Player/Nose\""},
    {"call Player Rocket.Mark", "has no Rocket"},
    {"call Player/Camera TestRecorder.Mark", "has no TestRecorder"},
    {"call Player TestRecorder.Jump", "has no operation \"Jump\""},
    {"call Player TestRecorder.MarkWith", "takes int"},
    {"call Player TestRecorder.MarkWith four", "takes int"},
    {"call Player TestRecorder.MarkWith 2.5", "takes int"},
    {"call Player TestRecorder.Mark 1", "takes none"},
    {"set Player TestLinks.speed", "set needs PATH Component.field VALUE"},
    {"set Player speed 1", "set needs PATH Component.field VALUE"},
    {"set Nowhere TestLinks.speed 1", "no object at \"Nowhere\""},
    {"set Player Rocket.speed 1", "has no Rocket"},
    {"set Player TestLinks.sped 1", "has no field \"sped\""},
    {"set Player TestLinks.speed fast", "TestLinks.speed: expected a number"},
    {"set Player TestLinks.count 1.5", "TestLinks.count: expected an integer"},
    {"set Player TestLinks.count 3000000000", "TestLinks.count: integer out of range"},
    {"set Player TestLinks.count 18446744073709551615", "TestLinks.count: integer out of range"},
    {"set Player TestLinks.speed 1e39", "TestLinks.speed: expected a finite number"},
    {"set Player TestLinks.speed 1e400", "TestLinks.speed: expected a number"},
    {"set Player TestLinks.offset [1, 2]", "TestLinks.offset: expected a list of 3 numbers"},
    {"set Player TestLinks.object Nowhere", "no object at \"Nowhere\""},
    {"set Player TestLinks.recorder Player/Camera", "has no TestRecorder"},
    {"set Player TestLinks.object template:Nowhere", "templates/Nowhere.json"},
    {"set Player TestLinks.object template:../scenes/Main", "bad template name"},
    {"set Player TestLinks.object template:Crate/Knob", "no object at \"template:Crate/Knob\""},
    {"set Player TestLinks.objects [\"Player\", \"Nowhere\"]", "entry 1"},
    {"set Player TestLinks.onPress {\"target\": \"Player\", \"component\": \"TestRecorder\", \"operation\": \"Jump\"}",
     "has no operation \"Jump\""},
    {"prefs", "prefs needs get KEY or set KEY VALUE"},
    {"prefs get", "prefs needs get KEY or set KEY VALUE"},
    {"prefs drop best", "prefs needs get KEY or set KEY VALUE"},
    {"prefs set best", "32-bit integer"},
    {"prefs set best loud", "32-bit integer"},
    {"prefs set best 3000000000", "32-bit integer"},
    {"prefs get best now", "prefs get takes only a KEY"},
    {"load", "load needs a SCENE"},
    {"load Main Second", "load needs a SCENE"},
    {"load Nowhere", "\"Nowhere\" cannot be loaded: it is not in the build list"},
    {"load 9", "\"9\" cannot be loaded"},
    {"dump Nowhere", "no object at \"Nowhere\""},
    {"dump Player Camera", "dump takes at most one PATH"},
};

TEST_F(RunnerTest, EachBadCommandIsOneErrorLineAndTheRunGoesOn) {
  // Taken before the first bad line and compared after the last, so a change made by any of them
  // shows up.
  const json before = DumpObject(*world.FindPath("Player"));
  for (const BadLine& bad : kBadLines) {
    const std::vector<json> lines = Run(bad.line);
    ASSERT_EQ(lines.size(), 1u) << bad.line;
    // Must be fatal: the next line looks up "error" in a const json and needs the key to be there.
    ASSERT_EQ(PayloadKey(lines[0]), "error") << bad.line << " gave " << lines[0];
    EXPECT_NE(lines[0]["error"].get<std::string>().find(bad.fragment), std::string::npos)
        << bad.line << " gave " << lines[0];
  }
  EXPECT_EQ(engine.Clock().FrameCount(), 0u);
  EXPECT_EQ(TakeJournal(), std::vector<std::string>{});
  // Covers values that go wrong halfway too: in the list "Player", "Nowhere" the first entry is
  // good, yet the field keeps its old contents.
  EXPECT_EQ(DumpObject(*world.FindPath("Player")), before);
  EXPECT_EQ(engine.Prefs().GetInt("best"), 0);
  EXPECT_EQ(engine.Scenes().ActiveScene(), "Main");

  // The same runner still takes a good command after all the bad ones.
  const std::vector<json> lines = Run("frames 1");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], "frames 1");
}

TEST_F(RunnerTest, AFailingOperationGivesTheEnginesErrorLineAndNoOk) {
  std::vector<json> lines = Run("call Player RunnerProbe.Poke");
  // The engine's own report takes the place of the answer. Were an "ok" to follow, there would be
  // two lines here.
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  ASSERT_EQ(PayloadKey(lines[0]), "error");
  const std::string error = lines[0]["error"];
  EXPECT_NE(error.find("MissingReferenceError in RunnerProbe.Poke on \"Player\", field target"), std::string::npos)
      << error;
  // The empty reference throws before SetName is reached, so nothing was renamed.
  EXPECT_EQ(world.FindPath("Player")->Name(), "Player");

  lines = Run("set Player RunnerProbe.target Old");
  ASSERT_EQ(lines.size(), 1u);
  lines = Run("call Player RunnerProbe.Poke");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], "call Player RunnerProbe.Poke");
  // The object "Old" is now found under its new name, which shows that the second Poke ran to its
  // end.
  EXPECT_NE(world.FindPath("poked"), nullptr);
}

TEST_F(RunnerTest, CommentsAndBlankLinesAreSkipped) {
  // A "#" counts as the start of a comment after leading blanks too. Such lines get no answer at
  // all, not even an empty "ok".
  for (const char* line : {"", "   ", "\t", "# frames 5", "   # call Player TestRecorder.Mark", "#"})
    EXPECT_EQ(Run(line), std::vector<json>{}) << "\"" << line << "\"";
  EXPECT_EQ(engine.Clock().FrameCount(), 0u);
  EXPECT_EQ(TakeJournal(), std::vector<std::string>{});
}

TEST_F(RunnerTest, RunReadsUntilQuitAndStopsThere) {
  // The blank line and the comment add no output, and "frames 5" after "quit" is never run, which
  // leaves two answers and two frames.
  std::istringstream script("frames 2\n\n# a comment\nquit\nframes 5\n");
  EXPECT_EQ(runner.Run(script), 0);
  const std::vector<json> lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["ok"], "frames 2");
  EXPECT_EQ(lines[1]["ok"], "quit");
  EXPECT_EQ(engine.Clock().FrameCount(), 2u);
}

TEST_F(RunnerTest, RunEndsAtTheEndOfInput) {
  // The last command has no line break after it and must still be carried out. The bad line in the
  // middle changes the exit code but stops nothing: 2 + 1 frames are run.
  std::istringstream script("frames 2\nbogus\nframes 1");
  EXPECT_EQ(runner.Run(script), ScriptRunner::kCommandFailed);
  const std::vector<json> lines = TakeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(PayloadKey(lines[1]), "error");
  EXPECT_EQ(lines[2]["ok"], "frames 1");
  EXPECT_EQ(engine.Clock().FrameCount(), 3u);
}

TEST_F(RunnerTest, AFailedCommandFailsTheRunThatGoesOnToItsEnd) {
  // All scripts go through one runner, so a 0 after a failed row shows that neither a failure nor
  // a "quit" carries over into the next Run. A byte order mark is skipped at the very start of a
  // script; on a later line it becomes part of the command, which then fails.
  const struct {
    const char* script;
    int exitCode;
    uint64_t frames;  // run by the script
  } scripts[] = {
      {"frames 1\nquit\n", 0, 1},
      {"bogus\nframes 2\n", ScriptRunner::kCommandFailed, 2},
      {"call Player RunnerProbe.Poke\nframes 1\n", ScriptRunner::kCommandFailed, 1},
      {"load Nowhere\nframes 1\n", ScriptRunner::kCommandFailed, 1},
      {"screenshot shot.png\n", ScriptRunner::kCommandFailed, 0},
      // The game's own errors are not the script's: the call itself succeeds.
      {"call Player RunnerProbe.Open ftp://example.org\n", 0, 0},
      {"\xEF\xBB\xBF" "frames 2\n", 0, 2},
      {"frames 1\n\xEF\xBB\xBF" "frames 2\n", ScriptRunner::kCommandFailed, 1},
  };
  for (const auto& each : scripts) {
    // The clock keeps counting from script to script, so the frames of one script are a
    // difference.
    const uint64_t before = engine.Clock().FrameCount();
    std::istringstream script(each.script);
    EXPECT_EQ(runner.Run(script), each.exitCode) << each.script;
    EXPECT_EQ(engine.Clock().FrameCount() - before, each.frames) << each.script;
    // Empties the output for the next script and applies the shape checks to each line on the way.
    TakeLines();
  }
}

TEST_F(RunnerTest, WhatTheGameAsksOfTheAppBecomesLinesAndQuittingEndsTheRun) {
  std::vector<json> lines = Run("call Player RunnerProbe.Open https://example.org/more");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["url"], "https://example.org/more");
  EXPECT_EQ(PayloadKey(lines[1]), "ok");

  // Unlike the "quit" command, a quit asked for by the game gets a line of its own, ahead of the
  // answer to the call that caused it. "frames 5" is not reached.
  std::istringstream script("frames 1\ncall Player RunnerProbe.Leave\nframes 5\n");
  EXPECT_EQ(runner.Run(script), 0);
  lines = TakeLines();
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0]["ok"], "frames 1");
  EXPECT_EQ(lines[1]["quit"], true);
  EXPECT_EQ(lines[2]["ok"], "call Player RunnerProbe.Leave");
  EXPECT_EQ(engine.Clock().FrameCount(), 1u);
}

}  // namespace
}  // namespace rubble::test
