/*
 * Checks the selection operations of MousePosition and the component that ends its bomb drops. The
 * operations are invoked by name, as a bound button would do it, and take effect at once, so the
 * tests compare flags, companion objects and log lines without running frames. The selection flags
 * and companions are shared by the attacks: a selection first clears them and then sets its own,
 * and the tests start from wrong states to prove that clearing.
 */
#include <array>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "flow/GameManager.h"
#include "targeting/MousePosition.h"
#include "targeting/OnENableSetBool.h"
#include "targeting/TargetingFixture.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The selection tests run on the shared targeting scene; they need no frame of their own.
class MousePositionTest : public TargetingTest {};

// Pairs the number in an operation's name with the one flag expected to be set after the call.
struct SelectionCase {
  int attack;
  const char* flag;  // nullptr: nothing stays selected
};

// Attack 10 is the exception: its selection clears the others and sets no flag.
const SelectionCase kSelections[] = {
    {1, "attack1Selected"},   {2, "attack2Selected"},   {3, "attack3Selected"},   {4, "attack4Selected"},
    {5, "attack5Selected"},   {6, "attack6Selected"},   {7, "attack7Selected"},   {8, "attack8Selected"},
    {9, "attack9Selected"},   {10, nullptr},            {11, "attack11Selected"}, {12, "attack12Selected"},
    {13, "attack13Selected"}, {14, "attack14Selected"}, {15, "attack15Selected"}, {16, "attack16Selected"},
    {17, "attack17Selected"}, {18, "attack18Selected"},
};

TEST_F(MousePositionTest, EachSelectionLeavesOnlyItsOwnFlagAndItsCompanions) {
  for (const SelectionCase& selection : kSelections) {
    const std::string number = std::to_string(selection.attack);
    SCOPED_TRACE("attack " + number);
    // The worst state to start from: every flag set and every companion in the wrong state.
    for (const char* name : kSelectionFlags) Flag(name) = true;
    manager->isUfoEnabled = true;
    targeting->groundNuke->SetActive(true);
    // Starts out as the opposite of what is expected afterwards: shown for the other attacks,
    // hidden for attack 4, so a selection that leaves it alone fails. The drag handle gets the
    // same treatment with attack 14.
    targeting->attack4FireworkPlane->SetActive(selection.attack != 4);
    targeting->dragHandle->SetActive(selection.attack != 14);
    // The log runs on over the loop, and the check below wants this selection's line alone.
    log.lines.clear();

    EXPECT_TRUE(Call("Attack" + number + "Selected"));

    if (selection.flag) EXPECT_THAT(SelectedFlags(), ElementsAre(selection.flag));
    else EXPECT_THAT(SelectedFlags(), IsEmpty());
    EXPECT_THAT(LogTexts(), ElementsAre("Attack " + number + " selected"));
    EXPECT_FALSE(Active(targeting->groundNuke));
    EXPECT_EQ(Active(targeting->attack4FireworkPlane), selection.attack == 4);
    EXPECT_EQ(Active(targeting->dragHandle), selection.attack == 14);
    EXPECT_FALSE(manager->isUfoEnabled);
  }
}

TEST_F(MousePositionTest, ALaterSelectionReplacesAnEarlierOneAcrossCategories) {
  ASSERT_TRUE(Call("Attack15Selected"));
  ASSERT_TRUE(Call("Attack1Selected"));
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack1Selected"));

  ASSERT_TRUE(Call("Attack4Selected"));
  EXPECT_TRUE(Active(targeting->attack4FireworkPlane));
  ASSERT_TRUE(Call("Attack14Selected"));
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack14Selected"));
  EXPECT_FALSE(Active(targeting->attack4FireworkPlane)) << "hidden by the clearing of category 1";
  EXPECT_TRUE(Active(targeting->dragHandle));

  // The attack 14 button sets the flag again after its selection; the next selection clears it.
  manager->isUfoEnabled = true;
  // Attack 7 has to undo what attack 14 left: its flag, the visible handle and the mode switched
  // on above.
  ASSERT_TRUE(Call("Attack7Selected"));
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack7Selected"));
  EXPECT_FALSE(Active(targeting->dragHandle));
  EXPECT_FALSE(manager->isUfoEnabled);

  // Also proves the clearing by itself, since no new flag takes the place of attack 7's.
  ASSERT_TRUE(Call("Attack10Selected"));
  EXPECT_THAT(SelectedFlags(), IsEmpty());
}

TEST_F(MousePositionTest, AnEmptyCompanionStopsTheSelectionAfterItsLogLine) {
  // Gives the failing selection an earlier flag that it would have cleared had it got further.
  ASSERT_TRUE(Call("Attack3Selected"));
  targeting->groundNuke = nullptr;
  log.lines.clear();

  EXPECT_FALSE(Call("Attack1Selected"));

  // An ASSERT, because both lines are indexed next: the selection's own line, then the error.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].text, "Attack 1 selected");
  EXPECT_THAT(log.lines[1].text, ::testing::HasSubstr("field groundNuke"));
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack3Selected")) << "the clearing comes before the own flag";
}

TEST_F(MousePositionTest, OnENableSetBoolEndsTheBombDropsAtEveryActivation) {
  SceneObject& holder = world.CreateObject("BombsEnd");
  // Off before the component is added, so that the SetActive(true) below is its first activation.
  holder.SetActive(false);
  holder.AddComponent<OnENableSetBool>().mousePosition = targeting;

  targeting->canThrowBombs = true;
  holder.SetActive(true);
  EXPECT_FALSE(targeting->canThrowBombs);

  // Set again, so that the second activation has to clear it anew and a component that acts just
  // once would fail.
  targeting->canThrowBombs = true;
  holder.SetActive(false);
  EXPECT_TRUE(targeting->canThrowBombs) << "deactivation leaves it alone";
  holder.SetActive(true);
  EXPECT_FALSE(targeting->canThrowBombs);
}

}  // namespace
}  // namespace rubble::game
