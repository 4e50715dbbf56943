#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "flow/GameManager.h"
#include "platform/core/Operations.h"
#include "targeting/MousePosition.h"

namespace rubble::test {
namespace {

using game::GameManager;
using game::MousePosition;
using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

// One ad-gated button: where it is, the attack it grants and when, after the press.
struct RewardedButton {
  const char* path;
  bool MousePosition::*flag;
  const char* selectedLine;
  double grantSeconds;
  bool notDestroyAble;
};

const RewardedButton kButtons[] = {
    {"Canvas/Gameplay UI/Attack 5", &MousePosition::attack5Selected, "Attack 5 selected", 3.3, false},
    {"Canvas/Gameplay UI/Attack 8", &MousePosition::attack8Selected, "Attack 8 selected", 3.0, false},
    {"Canvas/Gameplay UI/Attack 13", &MousePosition::attack13Selected, "Attack 13 selected", 3.2, false},
    {"Canvas/Gameplay UI/Attack 17", &MousePosition::attack17Selected, "Attack 17 selected", 3.0, true},
};

// The four ad-gated buttons on a gameplay screen with a countdown display, the targeting and
// the sound manager, wired the way the game's scene wires them.
class RewardedAttacksTest : public FlowTest {
protected:
  RewardedAttacksTest() { engine.Scenes().SetBuildList(BuildList({"Consent", "RewardedAttacks"})); }

  void Play() {
    Enter("RewardedAttacks");
    manager = Find("Manager").GetComponent<GameManager>().Get();
    targeting = Find("Mouse Position").GetComponent<MousePosition>().Get();
    TakeSounds();
    log.lines.clear();
  }
  // How many debug-log lines read exactly `text`.
  int DebugLines(const std::string& text) const {
    int n = 0;
    for (const MemoryLogSink::Line& line : log.lines) n += line.channel == LogChannel::Debug && line.text == text;
    return n;
  }
  std::vector<std::string> StdOut() const {
    std::vector<std::string> lines;
    for (const MemoryLogSink::Line& line : log.lines)
      if (line.channel == LogChannel::StdOut) lines.push_back(line.text);
    return lines;
  }
  // Seconds of frames until the button's attack has been granted `times` times, or -1.
  double SecondsUntilGranted(const RewardedButton& button, int times, double limit = 10) {
    const int frames = FramesUntil([&] { return DebugLines(button.selectedLine) >= times; },
                                   static_cast<int>(limit / kFrame));
    return frames < 0 ? -1 : frames * kFrame;
  }
  bool TargetingAwake() const { return Shown("Mouse Position"); }

  GameManager* manager = nullptr;
  MousePosition* targeting = nullptr;
};

constexpr const char* kNoService = "there is no ad service: GoogleAdMobController.THIS is empty";

TEST_F(RewardedAttacksTest, WithoutTheAdServiceEachButtonCountsDownTellsTheFailureAndStillGrantsOnTime) {
  for (const RewardedButton& button : kButtons) {
    SCOPED_TRACE(button.path);
    Play();
    Press(button.path);
    EXPECT_TRUE(Shown("Canvas/Countdown"));
    EXPECT_THAT(TakeSounds(), ElementsAre("click"));
    EXPECT_FALSE(TargetingAwake()) << "nothing is granted at the press";

    EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds, 2.5 * kFrame);
    EXPECT_TRUE(TargetingAwake());
    EXPECT_TRUE(targeting->*button.flag);
    EXPECT_EQ(manager->isNotDestroyAble, button.notDestroyAble);
    EXPECT_THAT(StdOut(), ElementsAre(kNoService));
    EXPECT_FALSE(Shown("Canvas/Countdown")) << "the countdown is over before the attack comes";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    Frames(600);
    EXPECT_EQ(DebugLines(button.selectedLine), 1) << "one grant without an ad";
  }
}

TEST_F(RewardedAttacksTest, TwoQuickPressesMakeTwoAttemptsAndTwoGrants) {
  for (const RewardedButton& button : kButtons) {
    SCOPED_TRACE(button.path);
    Play();
    Press(button.path);
    Frames(30);
    Press(button.path);
    EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
    const double first = SecondsUntilGranted(button, 1);
    const double second = SecondsUntilGranted(button, 2);
    EXPECT_NEAR(first, button.grantSeconds - 0.5, 2.5 * kFrame);
    EXPECT_NEAR(second, 0.5, 2.5 * kFrame) << "half a second after the first, as the presses were";
    EXPECT_THAT(StdOut(), ElementsAre(kNoService, kNoService));
  }
}

TEST_F(RewardedAttacksTest, APauseDuringTheCountdownDelaysTheGrantByThePausedTime) {
  for (const RewardedButton& button : kButtons) {
    SCOPED_TRACE(button.path);
    Play();
    Press(button.path);
    Frames(60);
    ASSERT_TRUE(InvokeOperation(*manager, *manager->Type().FindOperation("GamePaused"), {}));
    Frames(120);
    EXPECT_EQ(DebugLines(button.selectedLine), 0);
    EXPECT_TRUE(Shown("Canvas/Countdown")) << "the count stands still too";
    ASSERT_TRUE(InvokeOperation(*manager, *manager->Type().FindOperation("ResumeGame"), {}));
    EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds - 1, 2.5 * kFrame);
  }
}

}  // namespace
}  // namespace rubble::test
