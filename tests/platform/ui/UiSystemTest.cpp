/*
 * Checks which element a pointer position hits and what a press then sets off: button clicks,
 * pointer hooks, and the UI's hold on the press until release. Fixtures build canvases of
 * overlapping boxes; tests queue input, run frames, and compare the journal that probes and
 * recorders write to, or the flag a probe stores in its Update. Input takes effect only when a
 * frame runs, so press and release get separate frames wherever something must happen between
 * them. The journal is emptied after set-up so that entries from waking objects do not mix with
 * the results.
 */
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "support/UiFixture.h"

namespace rubble::test {

/// Writes the pointer notifications it gets to the journal, and whether Update saw the press.
class UiPointerProbe : public Behaviour {
  RUBBLE_COMPONENT(UiPointerProbe)
public:
  void OnPointerDown(const PointerEvent& event) override { Note("Down", event); }
  void OnPointerUp(const PointerEvent& event) override { Note("Up", event); }
  void Update() override {
    // The entry's place in the journal shows whether the pointer hooks of the same frame ran
    // before Update or after it.
    if (watchPresses && Service<PointerInput>().WentDown()) Journal().push_back(label + ".UpdateSawPress");
  }

  std::string label = "probe";
  bool watchPresses = false;

private:
  // Rounds the position to whole pixels, so expected entries can be written as plain text such as
  // "icon.Down@200,200".
  void Note(const char* what, const PointerEvent& event) const {
    Journal().push_back(label + "." + what + "@" + std::to_string(std::lround(event.position.x)) + "," +
                        std::to_string(std::lround(event.position.y)));
  }
};

RUBBLE_REGISTER(UiPointerProbe, type) { type.Field("label", &UiPointerProbe::label); }

/// Notes, in each Update, whether the UI holds the pointer's press; hides its object when asked.
class UiOverProbe : public Behaviour {
  RUBBLE_COMPONENT(UiOverProbe)
public:
  void OnPointerDown(const PointerEvent& /*event*/) override {
    // Hides the object from inside its own press, so that by the time Update runs the pressed
    // element is no longer active.
    if (hideOnPress) Owner().SetActive(false);
  }
  // Stored during Update because the tests need what a behaviour sees in mid-frame; asking after
  // the frame could not show that the answer was ready in time.
  void Update() override { seenInUpdate = Service<UiSystem>().IsPointerOverElement(); }

  bool hideOnPress = false;
  bool seenInUpdate = false;
};

RUBBLE_REGISTER(UiOverProbe, type) {}

namespace {

using Entries = std::vector<std::string>;

class UiSystemTest : public UiTest {
protected:
  std::string HitPath(glm::vec2 point) {
    SceneObject* hit = engine.Ui().HitTest(point);
    return hit ? hit->Path() : "nothing";
  }
};

TEST_F(UiSystemTest, HitTestingFindsTheTopmostGraphicThatTakesThePointer) {
  SceneObject& front = MakeCanvas("Front", 1);  // first in the hierarchy, but drawn over the others
  MakeBox("Cover", front, {350, 350}, {100, 100});
  SceneObject& back = MakeCanvas("Back", 0);
  SceneObject& panel = MakeBox("Panel", back, {0, 0}, {400, 400});
  SceneObject& child = MakeBox("Child", panel, {100, 100}, {100, 100}, false);
  child.AddComponent<Text>().text = "a text takes the pointer too";
  // Overlaps Child between 150 and 200 on both axes, so the point {175, 175} shows that the later
  // sibling wins.
  MakeBox("Later", panel, {150, 150}, {100, 100});
  // This box and the next two are passed over for different reasons: not a raycast target,
  // inactive object, disabled image. The points {310, 310}, {50, 50} and {30, 310} lie inside them
  // and must fall through to Panel.
  MakeBox("Ghost", panel, {300, 300}, {50, 50}).GetComponent<Image>()->raycastTarget = false;
  MakeBox("Hidden", panel, {20, 20}, {50, 50}).SetActive(false);
  MakeBox("Off", panel, {20, 300}, {50, 50}).GetComponent<Image>()->SetEnabled(false);
  MakeBox("Inner", MakeBox("Frame", panel, {200, 20}, {80, 80}, false), {0, 0}, {80, 80});
  SceneObject& side = MakeCanvas("Side", 0);  // same order as Back, later in the hierarchy
  // Shares the strip from x 380 to 400 with Panel, so {390, 10} is inside both and the order of
  // the canvases decides.
  MakeBox("Box", side, {380, 0}, {40, 40});

  const struct {
    glm::vec2 point;
    const char* hit;
  } cases[] = {
      {{120, 120}, "Back/Panel/Child"}, {{175, 175}, "Back/Panel/Later"}, {{50, 50}, "Back/Panel"},
      {{310, 310}, "Back/Panel"},       {{30, 310}, "Back/Panel"},        {{240, 60}, "Back/Panel/Frame/Inner"},
      {{375, 375}, "Front/Cover"},      {{390, 10}, "Side/Box"},          {{600, 600}, "nothing"},
      {{-5, 10}, "nothing"},
  };
  for (const auto& each : cases)
    EXPECT_EQ(HitPath(each.point), each.hit) << each.point.x << "," << each.point.y;

  front.GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitPath({375, 375}), "Back/Panel") << "a disabled canvas takes nothing";
  // Side now sorts below Back, so the same point goes to Panel although Side comes later in the
  // hierarchy.
  side.GetComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(HitPath({390, 10}), "Back/Panel");
}

class ButtonClickTest : public UiSystemTest {
protected:
  ButtonClickTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    target = &Recorded("target");
    target->Owner().SetActive(true);
    // Lies exactly under Ok, which is created later and so takes the pointer first. Its single
    // "Mark" binding differs from Ok's pair, so the journal tells which button was clicked.
    below = &MakeBox("Below", canvas, {100, 100}, {200, 80}).AddComponent<Button>();
    below->onClick = {Bind(*target, "Mark")};
    ok = &MakeBox("Ok", canvas, {100, 100}, {200, 80}).AddComponent<Button>();
    ok->onClick = {Bind(*target, "MarkWith", 7), Bind(*target, "Mark")};
    // Has no button of its own: a press at {120, 120} lands on this text and has to count for Ok,
    // its parent.
    MakeBox("Label", ok->Owner(), {10, 10}, {50, 20}, false).AddComponent<Text>();
    Frames(1);
    TakeEvents();
  }

  TestRecorder* target = nullptr;
  Button* below = nullptr;
  Button* ok = nullptr;
};

TEST_F(ButtonClickTest, AClickRunsTheBindingsOnceOnlyWhenPressedAndReleasedOverAWorkableButton) {
  const glm::vec2 centre{200, 140}, label{120, 120}, outside{600, 600};
  const Entries okClicked{"target.Mark7", "target.Mark"};
  const auto nothing = [] {};
  // One row is one click: "before" changes the scene ahead of the press, "whileHeld" changes it
  // between the press's frame and the release's. An empty journal means that no button ran its
  // bindings.
  const struct {
    const char* name;
    std::function<void()> before, whileHeld;
    glm::vec2 pressAt, releaseAt;
    Entries journal;
  } cases[] = {
      {"a good click", nothing, nothing, centre, centre, okClicked},
      {"pressed on its label", nothing, nothing, label, centre, okClicked},
      {"released elsewhere", nothing, nothing, centre, outside, {}},
      {"pressed elsewhere", nothing, nothing, outside, centre, {}},
      {"hidden: the one below gets it", [&] { ok->Owner().SetActive(false); }, nothing, centre, centre, {"target.Mark"}},
      {"disabled: its image still takes the press", [&] { ok->SetEnabled(false); }, nothing, centre, centre, {}},
      {"not interactable: it swallows the press", [&] { ok->interactable = false; }, nothing, centre, centre, {}},
      {"made not interactable while held", nothing, [&] { ok->interactable = false; }, centre, centre, {}},
      {"hidden while held", nothing, [&] { ok->Owner().SetActive(false); }, centre, centre, {}},
      {"covered by an image", [&] { MakeBox("Cover", *world.FindPath("Canvas"), {150, 120}, {20, 20}); }, nothing,
       {160, 130}, {160, 130}, {}},
  };
  for (const auto& each : cases) {
    each.before();
    engine.Input().QueueDown(each.pressAt);
    Frames(1);
    each.whileHeld();
    engine.Input().QueueUp(each.releaseAt);
    Frames(1);
    EXPECT_EQ(TakeEvents(), each.journal) << each.name;
    // Back to the plain set-up for the next case.
    ok->Owner().SetActive(true);
    ok->SetEnabled(true);
    ok->interactable = true;
    // Removed at once, since a cover left in place would swallow the presses of any row added
    // after it.
    if (SceneObject* cover = world.FindPath("Canvas/Cover")) world.DestroyNow(*cover);
  }
  // A refused click is ordinary behaviour and must not be logged as an error.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ButtonClickTest, ABindingWhoseTargetIsGoneIsReportedAndTheRestStillRun) {
  SceneObject& gone = world.CreateObject("Gone");
  TestRecorder& doomed = gone.AddComponent<TestRecorder>();
  // Put first on purpose: if the failing binding ended the run, the two after it would be missing
  // from the journal.
  ok->onClick.insert(ok->onClick.begin(), Bind(doomed, "Mark"));
  world.DestroyNow(gone);
  // Drops anything the recorder journaled while being destroyed, so only the tap's entries are
  // compared.
  TakeEvents();
  Tap({200, 140});
  EXPECT_EQ(TakeEvents(), (Entries{"target.Mark7", "target.Mark"}));
  EXPECT_TRUE(log.Contains("its target is empty or was destroyed", LogLevel::Error));
}

class PointerHookTest : public UiSystemTest {
protected:
  PointerHookTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    panel = &MakeBox("Panel", canvas, {100, 100}, {300, 300}, false);
    // Only this probe watches for presses, so one press adds one UpdateSawPress entry. The second
    // probe on the same object shows that a hook reaches all the enabled behaviours there.
    AddProbe(*panel, "panel").watchPresses = true;
    AddProbe(*panel, "panel2");
    icon = &MakeBox("Icon", *panel, {50, 50}, {100, 100});
    iconProbe = &AddProbe(*icon, "icon");
    Frames(1);
    TakeEvents();
  }

  UiPointerProbe& AddProbe(SceneObject& object, const std::string& label) {
    UiPointerProbe& probe = object.AddComponent<UiPointerProbe>();
    probe.label = label;
    return probe;
  }

  SceneObject* panel = nullptr;
  SceneObject* icon = nullptr;
  UiPointerProbe* iconProbe = nullptr;
};

TEST_F(PointerHookTest, DownAndUpReachTheBehavioursOfTheNearestObjectWithHooks) {
  Tap({200, 200}, {900, 600});
  EXPECT_EQ(TakeEvents(), (Entries{"icon.Down@200,200", "panel.UpdateSawPress", "icon.Up@900,600"}))
      << "the pressed object's own behaviours, released anywhere";

  // The icon's image still takes the press, but with its only probe disabled the search for hooks
  // moves up to the panel.
  iconProbe->SetEnabled(false);
  Tap({200, 200});
  EXPECT_EQ(TakeEvents(), (Entries{"panel.Down@200,200", "panel2.Down@200,200", "panel.UpdateSawPress",
                                   "panel.Up@200,200", "panel2.Up@200,200"}))
      << "an ancestor's, when the pressed object has none that is enabled";

  // Inside the panel, which starts at 100, but outside the icon, which starts at 100 + 50 = 150.
  Tap({120, 120});
  EXPECT_EQ(TakeEvents(), Entries{"panel.UpdateSawPress"})
      << "the panel has no graphic, so a press beside the icon hits nothing, yet it is still a press";
}

TEST_F(UiSystemTest, APressBelongsToTheUiFromItsFirstUpdateUntilReleaseOnlyWhenItLandsOnAnElement) {
  SceneObject& canvas = MakeCanvas("Canvas");
  MakeBox("Panel", canvas, {0, 0}, {200, 200});
  MakeBox("Ok", canvas, {300, 0}, {100, 50}).AddComponent<Button>();
  MakeBox("Ghost", canvas, {500, 0}, {100, 100}).GetComponent<Image>()->raycastTarget = false;
  MakeBox("Empty", canvas, {700, 0}, {100, 100}, false);
  UiOverProbe& hider = MakeBox("Hider", canvas, {900, 0}, {100, 100}).AddComponent<UiOverProbe>();
  hider.hideOnPress = true;
  SceneObject& doomed = MakeBox("Doomed", canvas, {0, 400}, {100, 100});
  // Sits on an object outside the canvas, so it keeps updating when the pressed element is hidden
  // or destroyed.
  UiOverProbe& watcher = world.CreateObject("Watcher").AddComponent<UiOverProbe>();
  Frames(1);

  const struct {
    const char* name;
    glm::vec2 at;
    bool onElement;
  } cases[] = {
      {"an image", {100, 100}, true},
      {"a button", {350, 25}, true},
      {"a graphic that is no target", {550, 50}, false},
      {"a box without a graphic", {750, 50}, false},
      {"the open screen", {640, 600}, false},
      {"an element its own press hides", {950, 50}, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    engine.Input().QueueDown(each.at);
    Frames(1);
    EXPECT_EQ(watcher.seenInUpdate, each.onElement) << "in the Update of the press";
    // Moves to the open screen, where nothing would be hit, so a true answer can only come from
    // where the press began.
    engine.Input().QueueMove({640, 600});
    Frames(1);
    EXPECT_EQ(engine.Ui().IsPointerOverElement(), each.onElement) << "while held, wherever the pointer went";
    engine.Input().QueueUp({640, 600});
    Frames(1);
    EXPECT_FALSE(watcher.seenInUpdate) << "released";
    // Undoes the hiding done by the last row's press; for the other rows it changes nothing.
    hider.Owner().SetActive(true);
  }

  engine.Input().QueueDown({50, 450});
  Frames(1);
  // Destroyed between two frames of the same hold. The pressed object must then read as null,
  // while the UI's claim on the press is kept apart from it and lasts.
  world.DestroyNow(doomed);
  Frames(1);
  EXPECT_TRUE(watcher.seenInUpdate) << "the element went while held: the press is still the UI's";
  EXPECT_EQ(engine.Ui().PressedObject(), nullptr);
}

}  // namespace
}  // namespace rubble::test
