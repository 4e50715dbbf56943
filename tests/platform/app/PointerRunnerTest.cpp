// The runner's commands that press the pointer: click, tap, tapworld and pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/ScriptRunner.h"
#include "platform/controls/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/RunnerLines.h"
#include "support/UiFixture.h"

namespace rubble::test {

/// Writes where the pointer went down and up, as Update sees it.
class PressWatcher : public Behaviour {
  RUBBLE_COMPONENT(PressWatcher)
public:
  // WentDown and WentUp are true only in the frame of the change, so a pointer held over several
  // frames leaves one entry.
  void Update() override {
    const PointerInput& input = Service<PointerInput>();
    if (input.WentDown()) Note("down", input.Position());
    if (input.WentUp()) Note("up", input.Position());
  }

private:
  // Rounds to whole pixels so that entries compare as text; tapworld seldom lands on a whole
  // pixel. The entries share the journal with those of TestRecorder, which shows the order of
  // presses and clicks.
  static void Note(const char* what, glm::vec2 at) {
    Journal().push_back(std::string(what) + "@" + std::to_string(std::lround(at.x)) + "," +
                        std::to_string(std::lround(at.y)));
  }
};

RUBBLE_REGISTER(PressWatcher, type) {}

namespace {

using nlohmann::json;
using Entries = std::vector<std::string>;

class PointerRunnerTest : public UiTest {
protected:
  // The boxes are placed so that centres can be worked out by hand. Play starts at 100,100 and
  // measures 200 by 80, so its centre is 200,140. Label sits 10,10 inside it and measures 60 by
  // 20, which puts its centre at 140,120.
  PointerRunnerTest() {
    SceneObject& watcher = world.CreateObject("Watcher");
    watcher.AddComponent<PressWatcher>();
    TestRecorder& target = watcher.AddComponent<TestRecorder>();
    target.label = "target";
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& play = MakeBox("Play", canvas, {100, 100}, {200, 80});
    play.AddComponent<Button>().onClick = {Bind(target, "Mark")};
    MakeBox("Label", play, {10, 10}, {60, 20}, false).AddComponent<Text>().text = "Play";
    MakeBox("Hidden", canvas, {0, 300}, {50, 50}).SetActive(false);
    MakeBox("Under", canvas, {400, 100}, {100, 100});
    // Spans 420 to 480 across and 120 to 180 down, so it lies over 450,150, the centre of Under.
    // That makes Under unclickable by path although its edges are free.
    MakeBox("Cover", canvas, {420, 120}, {60, 60});
    // With raycastTarget off and nothing behind it, a press at its centre 650,150 finds no widget
    // at all.
    MakeBox("Caption", canvas, {600, 100}, {100, 100}, false).AddComponent<Text>().raycastTarget = false;
    world.CreateObject("Plain");
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<Camera>();
    // One frame lets the new objects start up; the journal is then emptied so that each test sees
    // only its own events.
    Frames(1);
    TakeEvents();
  }

  /// What the runner wrote for one line, checking that each is an object with "frame" and "time".
  std::vector<json> Run(std::string_view line) {
    // Execute must return true for a refused command as well, since the bad presses go through
    // here too. A refusal shows only as an "error" payload.
    EXPECT_TRUE(runner.Execute(line)) << line;
    std::vector<json> lines = written.Take();
    for (const json& each : lines)
      EXPECT_TRUE(each.is_object() && each.contains("frame") && each.contains("time")) << each;
    return lines;
  }

  // Declared before the runner, which is built with a reference to its output.
  RunnerLines written;
  ScriptRunner runner{engine, written.output, 60};
};

// The click fires on the release, not on the press, and ahead of the watcher's Update in that
// frame, so target.Mark stands between down and up. For tapworld 1 1 10, the camera's 60 degree
// view is 2 * 10 * tan(30°) = 11.55 units high at depth 10, or 62.35 pixels a unit on 720 rows.
// From the middle 640,360 that gives 702.35,297.65, journalled as 702,298; world y goes up while
// screen y goes down.
TEST_F(PointerRunnerTest, ClickTapAndTapworldPressInOneFrameAndReleaseInTheNext) {
  const struct {
    const char* line;
    Entries journal;
  } cases[] = {
      {"click Canvas/Play", {"down@200,140", "target.Mark", "up@200,140"}},
      {"click Canvas/Play/Label", {"down@140,120", "target.Mark", "up@140,120"}},
      {"tap 250 140", {"down@250,140", "target.Mark", "up@250,140"}},
      {"tap 640 360", {"down@640,360", "up@640,360"}},
      {"tapworld 0 0 10", {"down@640,360", "up@640,360"}},
      {"tapworld 1 1 10", {"down@702,298", "up@702,298"}},
  };
  for (const auto& each : cases) {
    const uint64_t before = engine.Clock().FrameCount();
    const std::vector<json> lines = Run(each.line);
    ASSERT_EQ(lines.size(), 1u) << each.line;
    EXPECT_EQ(lines[0]["ok"], each.line);
    EXPECT_EQ(TakeEvents(), each.journal) << each.line;
    // One frame for the press and one for the release, also where the tap hits nothing.
    EXPECT_EQ(engine.Clock().FrameCount(), before + 2) << each.line;
  }
}

TEST_F(PointerRunnerTest, PointerQueuesOneEventForTheNextFrameWithoutRunningOne) {
  const uint64_t before = engine.Clock().FrameCount();
  for (const char* line : {"pointer down 10 20", "pointer move 30 40"}) {
    const std::vector<json> lines = Run(line);
    ASSERT_EQ(lines.size(), 1u) << line;
    EXPECT_EQ(lines[0]["ok"], line);
  }
  EXPECT_EQ(engine.Clock().FrameCount(), before);
  Run("frames 1");
  EXPECT_EQ(TakeEvents(), Entries{"down@10,20"}) << "the move waits: the frame took the press";
  Run("pointer up 50 60");
  // This single frame takes both the waiting move and the release. A press ends what its frame
  // takes from the queue, but a move does not.
  Run("frames 1");
  EXPECT_EQ(TakeEvents(), Entries{"up@50,60"});
}

TEST_F(PointerRunnerTest, PointerOnAPathPressesAndHoldsAtTheWidgetsCentreAsClickDoes) {
  Run("pointer down Canvas/Play");
  Run("frames 3");
  EXPECT_EQ(TakeEvents(), Entries{"down@200,140"}) << "held over the frames until it is let go";
  // A quoted path is read like a bare one. Label is a child of Play, so letting go over it still
  // completes the click that began on Play.
  Run("pointer move \"Canvas/Play/Label\"");
  Run("pointer up Canvas/Play/Label");
  Run("frames 2");
  EXPECT_EQ(TakeEvents(), (Entries{"target.Mark", "up@140,120"}));
}

// Covers a missing, hidden, non-UI, covered and untouchable target, wrong argument counts, and
// points outside the 1280 by 720 screen. At depth 1 the view reaches only about one unit to each
// side, so x = 100 is far off it.
TEST_F(PointerRunnerTest, EachBadPressIsOneErrorLineAndPressesNothing) {
  const struct {
    const char* line;
    const char* fragment;
  } cases[] = {
      {"click Nowhere", "no object at \"Nowhere\""},
      {"click Canvas/Hidden", "\"Canvas/Hidden\" is inactive"},
      {"click Plain", "\"Plain\" is not a UI element"},
      {"click Canvas/Under", "\"Canvas/Under\" is covered by \"Canvas/Cover\""},
      {"click Canvas/Caption", "nothing at the centre of \"Canvas/Caption\" (650 150) takes the pointer"},
      {"click", "click needs a PATH"},
      {"click Canvas/Play now", "click needs a PATH"},
      {"tap 10", "tap needs X Y"},
      {"tap left top", "tap needs X Y"},
      {"tap -1 5", "tap -1 5 is off the screen"},
      {"tap 5 721", "is off the screen"},
      {"tapworld 0 0", "tapworld needs X Y Z"},
      {"tapworld 0 0 -5", "behind the main camera"},
      {"tapworld 100 0 1", "off the screen"},
      {"pointer press 1 2", "pointer needs down, move or up"},
      {"pointer down 1", "pointer needs down, move or up"},
      {"pointer up 1 2 3", "pointer needs down, move or up"},
      {"pointer down Canvas/Hidden", "\"Canvas/Hidden\" is inactive"},
      {"pointer down Canvas/Under", "\"Canvas/Under\" is covered by \"Canvas/Cover\""},
      {"pointer up Plain", "\"Plain\" is not a UI element"},
  };
  const uint64_t before = engine.Clock().FrameCount();
  for (const auto& each : cases) {
    const std::vector<json> lines = Run(each.line);
    ASSERT_EQ(lines.size(), 1u) << each.line;
    ASSERT_TRUE(lines[0].contains("error")) << each.line << " gave " << lines[0];
    EXPECT_NE(lines[0]["error"].get<std::string>().find(each.fragment), std::string::npos)
        << each.line << " gave " << lines[0];
  }
  // Done after the table, because the tapworld cases there need the camera to get as far as their
  // own errors.
  world.FindPath("Main Camera")->SetActive(false);
  const std::vector<json> lines = Run("tapworld 0 0 10");
  ASSERT_EQ(lines.size(), 1u);
  // Reading with a default turns a missing "error" key into a failed expectation instead of an
  // exception.
  EXPECT_NE(lines[0].value("error", "").find("needs a main camera"), std::string::npos) << lines[0];

  EXPECT_EQ(engine.Clock().FrameCount(), before);
  // An event queued by mistake would show only once a frame takes it, so the unchanged frame count
  // alone is not enough.
  Run("frames 1");
  EXPECT_EQ(TakeEvents(), Entries{}) << "nothing was queued";
}

TEST_F(PointerRunnerTest, DumpsShowWhatWidgetsAndCamerasHoldAndSetLoadsTheirFields) {
  SceneObject& canvas = *world.FindPath("Canvas");
  MakeBox("Volume", canvas, {0, 600}, {300, 20}).AddComponent<Slider>().value = 0.25f;
  SceneObject& pad = MakeBox("Pad", canvas, {1000, 500}, {200, 200});
  pad.AddComponent<Joystick>();
  for (const char* line : {"set Canvas/Play Image.sprite ui/button", "set Canvas/Play Button.interactable false",
                           "set Canvas/Play/Label Text.alignment centre", "pointer down 1100 550", "frames 1"})
    EXPECT_TRUE(Run(line).at(0).contains("ok")) << line;

  // Gives the fields of the first component of that type on the dumped object. If there is none it
  // gives null, and the direct comparisons below then fail instead of throwing.
  const auto fields = [&](const std::string& path, const std::string& type) {
    const std::vector<json> lines = Run("dump \"" + path + "\"");
    for (const json& component : lines.at(0)["dump"]["objects"][0]["components"])
      if (component["type"] == type) return component["fields"];
    return json();
  };
  EXPECT_EQ(fields("Canvas/Play", "Image")["sprite"], "ui/button");
  EXPECT_EQ(fields("Canvas/Play", "Button")["interactable"], false);
  EXPECT_EQ(fields("Canvas/Play/Label", "Text")["text"], "Play");
  EXPECT_EQ(fields("Canvas/Play/Label", "Text")["alignment"], "centre");
  // A quarter is exact in both float and double, so plain equality holds.
  EXPECT_EQ(fields("Canvas/Volume", "Slider")["value"], 0.25);
  EXPECT_EQ(fields("Main Camera", "Camera")["fieldOfView"], 60);
  const json stick = fields("Canvas/Pad", "Joystick");
  EXPECT_EQ(stick["x"], 0);
  // The distance is divided by half the pad's size: the centre is at 1100,600, the press at
  // 1100,550, and 50 / 100 = 0.5. Up counts as positive.
  EXPECT_EQ(stick["y"], 0.5) << "pressed 50 pixels above the centre of a 200 pixel pad";
  EXPECT_EQ(stick["held"], true);

  // A sprite name that climbs out of its folder and an unknown alignment word are refused by the
  // same set command that took good values above.
  for (const char* line : {"set Canvas/Play Image.sprite ../secret", "set Canvas/Play/Label Text.alignment middle"}) {
    const std::vector<json> lines = Run(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].contains("error")) << line << " gave " << lines[0];
  }
}

}  // namespace
}  // namespace rubble::test
