/*
 * Drives the gameplay screen's button operations on a GameManager and checks which scene objects
 * switch on, which flags flip and which clips play. Operations are invoked by name through the
 * component's type information, and their effects are read back from the scene, from the targeting
 * behaviour's bool fields and from the recorded sounds. TakeSounds empties that record, so a sound
 * expectation covers just what has played since the previous call. The blast tests also step
 * frames and change the time scale, to check a routine that waits in game time.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/core/Operations.h"
#include "platform/ui/Image.h"
#include "targeting/MousePosition.h"

namespace rubble::test {
namespace {

using game::GameManager;
using game::MousePosition;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The gameplay screen's panels, attack 9's controls and the blast's objects, wired to a
// manager and a targeting behaviour the way the game's scene wires them.
class AttackPanelsTest : public FlowTest {
protected:
  AttackPanelsTest() {
    // The list set by FlowTest has no AttackPanels entry, so it is replaced before Enter asks for
    // that scene by name.
    engine.Scenes().SetBuildList(BuildList({"Consent", "AttackPanels"}));
    Enter("AttackPanels");
    // These raw pointers lead into the scene just loaded, so a test that enters the scene again
    // has to look up what it uses anew.
    manager = Find("Manager").GetComponent<GameManager>().Get();
    targeting = Find("Mouse Position").GetComponent<MousePosition>().Get();
    // Drops whatever played while the scene started, so each test begins with an empty record.
    TakeSounds();
  }

  // Runs an operation of the manager as its button would; false when it failed.
  bool Call(const std::string& operation, OpArg arg = {}) {
    // A name that matches no operation fails the test here, so a test that expects false can still
    // tell a refused call from a misspelt one.
    const OperationInfo* info = manager->Type().FindOperation(operation);
    EXPECT_NE(info, nullptr) << operation;
    return info && InvokeOperation(*manager, *info, arg);
  }
  // Which of `paths` are switched on, as 0/1 in order.
  std::vector<int> ShownOf(const std::vector<std::string>& paths) const {
    std::vector<int> shown;
    // Shown goes through Find, which throws for an absent path, so a 0 means switched off and not
    // missing.
    for (const std::string& path : paths) shown.push_back(Shown(path) ? 1 : 0);
    return shown;
  }
  // Index 0 is category 1: {0, 1, 0} means that category 2 alone is open.
  std::vector<int> Panels() const {
    return ShownOf({"Canvas/Gameplay UI/Category 1", "Canvas/Gameplay UI/Category 2", "Canvas/Gameplay UI/Category 3"});
  }
  std::vector<int> Markers() const {
    return ShownOf({"Canvas/Gameplay UI/Marker 1", "Canvas/Gameplay UI/Marker 2", "Canvas/Gameplay UI/Marker 3"});
  }
  bool CategoryButtons() const { return Shown("Canvas/Gameplay UI/Category Buttons"); }
  std::string ToggleIcon() const {
    return std::string(Find("Canvas/Gameplay UI/Upper Toggle").GetComponent<Image>()->sprite.Name());
  }
  // Gives a reference into the live component, so it reads the current value. The name must be
  // that of an existing bool field, because the address is untyped and the cast is not checked.
  bool& Flag(const std::string& name) {
    return *static_cast<bool*>(targeting->Type().FindField(name)->In(*targeting));
  }

  GameManager* manager = nullptr;
  MousePosition* targeting = nullptr;
};

TEST_F(AttackPanelsTest, SelectBtnPanelShowsOnePanelWithItsMarkerAndHidesTheCategoryButtons) {
  // The second round selects the panel that is already open. It must give the same picture and
  // another click, which shows that selecting is not a toggle.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(Call("SelectBtnPanel", int32_t{2}));
    EXPECT_THAT(Panels(), ElementsAre(0, 1, 0));
    EXPECT_THAT(Markers(), ElementsAre(0, 1, 0));
    EXPECT_FALSE(CategoryButtons());
    EXPECT_THAT(TakeSounds(), ElementsAre("click")) << "round " << round;
  }
  ASSERT_TRUE(Call("SelectBtnPanel", int32_t{3}));
  EXPECT_THAT(Panels(), ElementsAre(0, 0, 1));
  EXPECT_THAT(Markers(), ElementsAre(0, 0, 1));

  ASSERT_TRUE(Call("ShowBtnPanel"));
  EXPECT_TRUE(CategoryButtons());
  EXPECT_THAT(Panels(), ElementsAre(0, 0, 1)) << "the category buttons come back over the open panel";
  // One click comes from selecting panel 3 and one from ShowBtnPanel, as the record was not
  // emptied between them.
  EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
}

TEST_F(AttackPanelsTest, APanelNumberOutsideTheListIsRefusedAndChangesNothing) {
  // Panels are numbered from 1, so with three of them 0 and 4 lie just outside either end.
  for (const int32_t num : {0, 4, -1}) {
    EXPECT_FALSE(Call("SelectBtnPanel", num)) << num;
    // Panel 1 open with its marker is how the scene starts, so this state shows that the refused
    // call switched nothing.
    EXPECT_THAT(Panels(), ElementsAre(1, 0, 0)) << num;
    EXPECT_THAT(Markers(), ElementsAre(1, 0, 0)) << num;
    EXPECT_TRUE(CategoryButtons()) << num;
  }
  // One error is logged for each of the three refused calls.
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_THAT(TakeSounds(), IsEmpty());
}

TEST_F(AttackPanelsTest, TheUpperPanelTogglesBetweenOpenInRedAndClosedInBlue) {
  ASSERT_TRUE(Call("ShowUpperPanel"));
  EXPECT_TRUE(Shown("Canvas/Gameplay UI/Upper Panel"));
  // The dot sprite goes with the open panel and rounded with the closed one.
  EXPECT_EQ(ToggleIcon(), "dot");
  ASSERT_TRUE(Call("ShowUpperPanel"));
  EXPECT_FALSE(Shown("Canvas/Gameplay UI/Upper Panel"));
  EXPECT_EQ(ToggleIcon(), "rounded");
  EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
}

TEST_F(AttackPanelsTest, TheEyeButtonIsShownExactlyWhileTheGameplayScreenIsHidden) {
  ASSERT_TRUE(Call("DisableAllGameplayBtns"));
  EXPECT_FALSE(Shown("Canvas/Gameplay UI"));
  // The eye sits beside Gameplay UI under the canvas and not inside it, so switching the screen
  // off does not take the eye with it.
  EXPECT_TRUE(Shown("Canvas/Eye"));
  ASSERT_TRUE(Call("EnableAllGameplayBtns"));
  EXPECT_TRUE(Shown("Canvas/Gameplay UI"));
  EXPECT_FALSE(Shown("Canvas/Eye"));
  EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
}

TEST_F(AttackPanelsTest, AttackNinesModeShowsItsControlsAndItsExitClearsTheUfoFlagWhateverIsSelected) {
  ASSERT_TRUE(Call("Category2Attack4"));
  EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
  EXPECT_TRUE(Flag("attack9Selected"));
  EXPECT_TRUE(manager->isUfoEnabled) << "set after the selection, which clears it";
  EXPECT_FALSE(Shown("Canvas/Gameplay UI/Gameplay Buttons"));
  EXPECT_THAT(ShownOf({"Canvas/Attack 9 Stick", "Canvas/Attack 9 Exit"}), ElementsAre(1, 1));

  // The laser's button sets the flag again; leaving attack 9's mode clears it all the same.
  ASSERT_TRUE(Call("Category3Attack4"));
  EXPECT_TRUE(manager->isUfoEnabled);
  ASSERT_TRUE(Call("DisableAttack9Objects"));
  EXPECT_FALSE(manager->isUfoEnabled);
  EXPECT_FALSE(Flag("attack9Selected"));
  EXPECT_TRUE(Shown("Canvas/Gameplay UI/Gameplay Buttons"));
  EXPECT_THAT(ShownOf({"Canvas/Attack 9 Stick", "Canvas/Attack 9 Exit"}), ElementsAre(0, 0));
}

TEST_F(AttackPanelsTest, EachPlainAttackButtonWakesTheTargetingAndSelectsItsAttack) {
  // Attack numbers run on through the categories as 5 * (category - 1) + position:
  // Category2Attack4 selects attack 5 + 4 = 9, and Category3Attack8 selects 10 + 8 = 18.
  const struct {
    const char* button;
    const char* flag;  // nullptr: attack 10, which leaves nothing selected
    int clicks;
    bool ufo;            // isUfoEnabled afterwards
    bool notDestroyAble;  // isNotDestroyAble afterwards, starting from false
  } kButtons[] = {
      {"Category1Attack1", "attack1Selected", 1, false, false},
      {"Category1Attack2", "attack2Selected", 1, false, false},
      {"Category1Attack3", "attack3Selected", 1, false, false},
      {"Category1Attack4", "attack4Selected", 1, false, false},
      {"Category2Attack1", "attack6Selected", 1, false, false},
      {"Category2Attack2", "attack7Selected", 1, false, false},
      {"Category2Attack4", "attack9Selected", 2, true, false},
      {"Category2Attack5", nullptr, 1, false, false},
      {"Category3Attack1", "attack11Selected", 1, false, false},
      {"Category3Attack2", "attack12Selected", 1, false, false},
      {"Category3Attack4", "attack14Selected", 2, true, false},
      {"Category3Attack5", "attack15Selected", 1, false, false},
      {"Category3Attack6", "attack16Selected", 1, false, true},
      {"Category3Attack8", "attack18Selected", 1, false, true},
  };
  // The rows share one scene, so each starts with the previous row's selection still in place.
  // That makes the check of the other flags meaningful: attack1Selected is set by the first row
  // and must be false after the second.
  for (const auto& each : kButtons) {
    SCOPED_TRACE(each.button);
    // Put back to sleep for each row, so finding it awake afterwards is the work of this row's
    // button.
    Find("Mouse Position").SetActive(false);
    manager->isUfoEnabled = true;  // every selection clears it
    // Later selections do not end this mode. Without the reset, the true left by Category3Attack6
    // would carry over and hide whether Category3Attack8 sets it.
    manager->isNotDestroyAble = false;
    ASSERT_TRUE(Call(each.button));
    EXPECT_TRUE(Shown("Mouse Position"));
    if (each.flag) {
      EXPECT_TRUE(Flag(each.flag));
    }
    for (const char* other : {"attack1Selected", "attack6Selected", "attack11Selected", "attack18Selected"}) {
      // The null test must come first, since a std::string may not be compared with a null
      // pointer. For attack 10 it lets all four sampled flags be checked.
      if (!each.flag || std::string(other) != each.flag) {
        EXPECT_FALSE(Flag(other)) << other;
      }
    }
    EXPECT_EQ(manager->isUfoEnabled, each.ufo);
    EXPECT_EQ(manager->isNotDestroyAble, each.notDestroyAble);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>(each.clicks, "click"));
  }
}

TEST_F(AttackPanelsTest, TheTargetingSleepsUntilTheFirstAttackButtonAndTheNoDestroyModeOutlastsLaterSelections) {
  EXPECT_FALSE(Shown("Mouse Position")) << "taps launch nothing before an attack is chosen";
  // Turns the no-destroy mode on; the next call changes the selection but not the mode.
  ASSERT_TRUE(Call("Category3Attack6"));
  ASSERT_TRUE(Call("Category1Attack1"));
  EXPECT_TRUE(manager->isNotDestroyAble) << "only the attacks' follow-ups end it";
  EXPECT_TRUE(Flag("attack1Selected"));
}

using MassiveAttackBlastTest = AttackPanelsTest;

// The alias keeps the same fixture and scene but lists the blast's tests under their own suite
// name.
TEST_F(MassiveAttackBlastTest, SetsOffTheEffectsAtOnceAndTheFireTwoAndAHalfSecondsLater) {
  ASSERT_TRUE(Call("Category1MassiveAttack5"));
  EXPECT_TRUE(Shown("Nuke Flash"));
  EXPECT_TRUE(Shown("Nuke Cloud"));
  EXPECT_TRUE(Shown("Upper Collider"));
  EXPECT_FALSE(Shown("Fire"));
  EXPECT_THAT(TakeSounds(), ElementsAre("nuke"));

  // Switched off meanwhile (as its own delayed behaviours would), the collider comes back.
  Find("Upper Collider").SetActive(false);
  Frames(148);  // 2.47 s
  EXPECT_FALSE(Shown("Fire"));
  // Still off shortly before the delay ends, so it is the routine's last step that switches it on
  // again.
  EXPECT_FALSE(Shown("Upper Collider"));
  // Makes 151 frames in all, about 2.52 s, one frame past the 150 that 2.5 s take.
  Frames(3);
  EXPECT_TRUE(Shown("Fire"));
  EXPECT_TRUE(Shown("Upper Collider"));
}

TEST_F(MassiveAttackBlastTest, WaitsInGameTimeAndSkipsWhatIsMissingWhenItsTimeComes) {
  const struct {
    const char* name;
    bool fireLeftEmpty;
    bool colliderDestroyed;
  } kCases[] = {{"no fire", true, false}, {"collider gone", false, true}};
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    // Each case needs a fresh scene, because the previous one changed or destroyed objects; the
    // old manager goes with the old scene and is looked up again.
    Enter("AttackPanels");
    manager = Find("Manager").GetComponent<GameManager>().Get();
    if (each.fireLeftEmpty) manager->fireEffect = nullptr;
    ASSERT_TRUE(Call("Category1MassiveAttack5"));
    // Destroyed after the routine has started, so the collider is found missing when the wait ends
    // and not when the button is pressed.
    if (each.colliderDestroyed) world.Destroy(Find("Upper Collider"));
    // Switched off by hand so that a routine that activated the flash a second time would be
    // noticed.
    Find("Nuke Flash").SetActive(false);
    engine.Clock().SetTimeScale(0);
    // Five seconds of frames, twice the delay, add no game time at scale 0.
    Frames(300);
    EXPECT_FALSE(Shown("Fire")) << "a paused game holds the blast";
    engine.Clock().SetTimeScale(1);
    // 160 frames are about 2.67 s, enough for the whole 2.5 s wait to run after the pause.
    Frames(160);
    EXPECT_EQ(Shown("Fire"), !each.fireLeftEmpty);
    if (!each.colliderDestroyed) {
      EXPECT_TRUE(Shown("Upper Collider"));
    }
    // FindPath returns null for an absent object, where Find, and so Shown, would throw.
    EXPECT_EQ(world.FindPath("Upper Collider") != nullptr, !each.colliderDestroyed);
    EXPECT_FALSE(Shown("Nuke Flash")) << "the routine activates only the collider and the fire";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

// With the first blast at frame 0 and the second at frame 30, the routines are due at about frames
// 150 and 180. The checks come at frames 155 and 190, so each sees the work of one routine.
TEST_F(MassiveAttackBlastTest, TwoBlastsPlayTwoSoundsAndRunTwoRoutines) {
  ASSERT_TRUE(Call("Category1MassiveAttack5"));
  Frames(30);
  ASSERT_TRUE(Call("Category1MassiveAttack5"));
  EXPECT_THAT(TakeSounds(), ElementsAre("nuke", "nuke"));
  Frames(125);  // the first routine's time
  EXPECT_TRUE(Shown("Fire"));
  // Cleared between the two due times, so that the second routine's activation can be seen.
  Find("Fire").SetActive(false);
  Find("Upper Collider").SetActive(false);
  Frames(35);  // the second's
  EXPECT_TRUE(Shown("Fire"));
  EXPECT_TRUE(Shown("Upper Collider"));
}

}  // namespace
}  // namespace rubble::test
