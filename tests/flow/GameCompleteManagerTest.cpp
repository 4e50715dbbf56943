/*
 * Stores the keys a finished level leaves behind, enters the result scene and checks what it
 * shows, plays and writes back. The level status decides the path: 0 or no key is a loss, 1 is a
 * win that moves the level on and adds the coins, and other values leave the screen untouched.
 * Keys have to be stored before Enter, since the screen does its work as the scene starts.
 */
#include "flow/GameCompleteManager.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "flow/PrefsKeys.h"
#include "platform/ui/Text.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace prefs = game::prefs;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The result screen after a level, with the keys its level left behind.
class GameCompleteManagerTest : public FlowTest {
protected:
  // Result is appended last, so the other scenes keep the indices they have in the game's list.
  GameCompleteManagerTest() { engine.Scenes().SetBuildList(BuildList({"Consent", "Gameplay", "Quit", "Result"})); }

  void Store(std::string_view key, int32_t value) { engine.Prefs().SetInt(key, value); }
  std::string Says(std::string_view path) const { return Find(path).GetComponent<Text>()->text; }
  // Which of the screen's parts are switched on, as 0/1: failed, complete, star 2, star 3.
  std::vector<int> Screen() const {
    std::vector<int> shown;
    for (const char* path : {"Canvas/Failed", "Canvas/Complete", "Canvas/Complete/Star 2", "Canvas/Complete/Star 3"})
      shown.push_back(Shown(path) ? 1 : 0);
    return shown;
  }
};

TEST_F(GameCompleteManagerTest, ALostLevelOrNoneShowsTheFailedPanelWithNoCoinsAndStoresNothing) {
  // The first pass runs without a levelStatus key, the second with an explicit 0; both must count
  // as a loss.
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "levelStatus 0" : "no keys stored");
    if (stored) Store(prefs::kLevelStatus, 0);
    Store(prefs::kLevelCoins, 7);
    Enter("Result");
    // The two stars read 1 although their panel is off: Shown looks at an object's own switch, and
    // a loss does not touch them.
    EXPECT_THAT(Screen(), ElementsAre(1, 0, 1, 1));
    // The 7 coins stored above are not shown for a loss.
    EXPECT_EQ(Says("Canvas/Failed/Coins"), "0");
    EXPECT_EQ(Says("Canvas/Complete/Coins"), "0");
    EXPECT_THAT(TakeSounds(), ElementsAre("levelFailed"));
    EXPECT_EQ(Stored(prefs::kLevel), 0);
    EXPECT_EQ(Stored(prefs::kCoins), 0);
  }
}

TEST_F(GameCompleteManagerTest, AWinIsGradedInStarsBookedAndShown) {
  // The remaining agents straddle the star limits: 9 gives one star, 10 and 15 give two, 16 gives
  // three. The level goes up by one except at exactly 20, which returns to 1, so 21 still becomes
  // 22. Coins are added up, as in 100 + 7 = 107, and kMax - 1 + 5 stops at kMax instead of
  // overflowing.
  const struct {
    int32_t remaining, level, coins, levelCoins;
    std::vector<int> screen;  // failed, complete, star 2, star 3
    int32_t levelAfter, coinsAfter;
  } cases[] = {
      {9, 3, 100, 7, {0, 1, 0, 0}, 4, 107},
      {10, 0, 0, 0, {0, 1, 1, 0}, 1, 0},
      {15, 19, 5, 25, {0, 1, 1, 0}, 20, 30},
      {16, 20, 0, 3, {0, 1, 1, 1}, 1, 3},       // past the last level: round to the first
      {-4, 21, -10, 4, {0, 1, 0, 0}, 22, -6},   // odd stored values are taken as they are
      {200, kMax, kMax - 1, 5, {0, 1, 1, 1}, kMax, kMax},  // totals stop at the top of their range
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("RemainingAgents " + std::to_string(c.remaining) + ", level " + std::to_string(c.level));
    Store(prefs::kLevelStatus, 1);
    Store(prefs::kRemainingAgents, c.remaining);
    // Level and coins must be set anew in each case, because the previous win has changed them.
    Store(prefs::kLevel, c.level);
    Store(prefs::kCoins, c.coins);
    Store(prefs::kLevelCoins, c.levelCoins);
    Enter("Result");
    EXPECT_EQ(Screen(), c.screen);
    EXPECT_EQ(Stored(prefs::kLevel), c.levelAfter);
    EXPECT_EQ(Stored(prefs::kCoins), c.coinsAfter);
    EXPECT_EQ(Says("Canvas/Failed/Coins"), std::to_string(c.levelCoins));
    EXPECT_EQ(Says("Canvas/Complete/Coins"), std::to_string(c.levelCoins));
    EXPECT_THAT(TakeSounds(), ElementsAre("levelComplete"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(GameCompleteManagerTest, AnyOtherOutcomeLeavesTheScreenAsAuthored) {
  for (const int32_t status : {2, -1}) {
    SCOPED_TRACE(status);
    Store(prefs::kLevelStatus, status);
    Store(prefs::kLevel, 5);
    Store(prefs::kLevelCoins, 7);
    Enter("Result");
    // With both panels off and the stars on, this is the state the scene was made with.
    EXPECT_THAT(Screen(), ElementsAre(0, 0, 1, 1));
    EXPECT_EQ(Says("Canvas/Failed/Coins"), "--");
    EXPECT_THAT(TakeSounds(), IsEmpty());
    // A win would have made this 6.
    EXPECT_EQ(Stored(prefs::kLevel), 5);
    EXPECT_EQ(Stored(prefs::kCoins), 0);
  }
}

TEST_F(GameCompleteManagerTest, BothButtonsShowTheLoadingScreenAndLoadTheGameplayScene) {
  for (const char* button : {"Canvas/Complete/Next", "Canvas/Failed/Restart"}) {
    SCOPED_TRACE(button);
    // Each button sits on its own panel, so the status has to be the one that opens that panel: 1
    // for Next, 0 for Restart.
    Store(prefs::kLevelStatus, std::string_view(button).ends_with("Next") ? 1 : 0);
    Enter("Result");
    Press(button);
    // Visible straight after the click; the scene itself changes in the frame that follows.
    EXPECT_TRUE(Shown("Canvas/Loading"));
    Frames(1);
    EXPECT_EQ(engine.Scenes().ActiveScene(), "Gameplay");
  }
}

}  // namespace
}  // namespace rubble::test
