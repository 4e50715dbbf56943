/*
 * Presses four ad-gated attack buttons and measures, in frames of 1/60 s, when each grants its
 * attack. A grant is recognised by its debug-log line, so clearing the log also restarts the count
 * of grants. Play has to run before a press, because it loads the scene, fetches the components
 * the checks read and clears the log. The later fixtures add the ad service and an SDK whose fill
 * mode decides whether an ad loads. Throughout, the timed grant comes at the same moment after the
 * press whatever the ad does, and an earned reward adds one more.
 */
#include <gmock/gmock.h>

#include <string>
#include <tuple>
#include <vector>

#include "ads/AdServiceFixture.h"
#include "ads/GoogleAdMobController.h"
#include "flow/FlowFixture.h"
#include "platform/ads/MobileAds.h"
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
  // A pointer to member, so that one test body can read whichever flag belongs to the button, as
  // `targeting->*button.flag`.
  bool MousePosition::*flag;
  const char* selectedLine;
  double grantSeconds;
  bool notDestroyAble;
  const char* adOpening;  // the line of the rewarded slot its routine shows first
};

const RewardedButton kButtons[] = {
    {"Canvas/Gameplay UI/Attack 5", &MousePosition::attack5Selected, "Attack 5 selected", 3.3, false, "Reward ad opening."},
    {"Canvas/Gameplay UI/Attack 8", &MousePosition::attack8Selected, "Attack 8 selected", 3.0, false,
     "Secondary_Reward opening."},
    {"Canvas/Gameplay UI/Attack 13", &MousePosition::attack13Selected, "Attack 13 selected", 3.2, false,
     "Reward ad opening."},
    {"Canvas/Gameplay UI/Attack 17", &MousePosition::attack17Selected, "Attack 17 selected", 3.0, true,
     "Secondary_Reward opening."},
};

// The four ad-gated buttons on a gameplay screen with a countdown display, the targeting and
// the sound manager, wired the way the game's scene wires them.
class RewardedAttacksTest : public FlowTest {
protected:
  RewardedAttacksTest() { engine.Scenes().SetBuildList(BuildList({"Consent", "RewardedAttacks"})); }

  // Loads the scene anew and fetches both pointers again, since those of an earlier load belong to
  // objects of the scene before. Sounds and log lines from the loading are dropped, so each loop
  // pass over the buttons counts from zero.
  void Play() {
    Enter("RewardedAttacks");
    manager = Find("Manager").GetComponent<GameManager>().Get();
    targeting = Find("Mouse Position").GetComponent<MousePosition>().Get();
    TakeSounds();
    log.lines.clear();
  }
  // How many debug-log lines read exactly `text`.
  int DebugLines(const std::string& text) const {
    // The comparison adds 1 for a matching line and 0 for another; the text has to match in full,
    // not in part.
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
    // Grants are counted since the log was last cleared, but the time runs from this call. Asking
    // for one grant and then for two therefore gives the gap between them as the second result.
    // The default limit of 10 s is about 600 frames.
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

    // The tolerance of 2.5 frames is about 0.04 s, far less than the 0.2 s between the 3.0 s and
    // 3.2 s buttons.
    EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds, 2.5 * kFrame);
    EXPECT_TRUE(TargetingAwake());
    EXPECT_TRUE(targeting->*button.flag);
    EXPECT_EQ(manager->isNotDestroyAble, button.notDestroyAble);
    EXPECT_THAT(StdOut(), ElementsAre(kNoService));
    EXPECT_FALSE(Shown("Canvas/Countdown")) << "the countdown is over before the attack comes";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    // Ten more seconds, longer than any countdown here, so a second grant would show up in the
    // count.
    Frames(600);
    EXPECT_EQ(DebugLines(button.selectedLine), 1) << "one grant without an ad";
  }
}

TEST_F(RewardedAttacksTest, TwoQuickPressesMakeTwoAttemptsAndTwoGrants) {
  for (const RewardedButton& button : kButtons) {
    SCOPED_TRACE(button.path);
    Play();
    Press(button.path);
    // 30 frames are 0.5 s, so the second press falls well inside the first countdown.
    Frames(30);
    Press(button.path);
    EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
    // The clock starts at the second press: for Attack 5 the first grant is then 3.3 - 0.5 = 2.8 s
    // away. The next call starts at that grant and sees only the remaining half second.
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
    // One second of the countdown is used up before the pause, which leaves 2.3 s of the 3.3 s for
    // Attack 5. The 120 paused frames must not shorten that.
    Frames(60);
    // The operation is looked up by name on the manager's type and run as a call without
    // arguments; the test stops here if it can't be invoked.
    ASSERT_TRUE(InvokeOperation(*manager, *manager->Type().FindOperation("GamePaused"), {}));
    Frames(120);
    EXPECT_EQ(DebugLines(button.selectedLine), 0);
    EXPECT_TRUE(Shown("Canvas/Countdown")) << "the count stands still too";
    ASSERT_TRUE(InvokeOperation(*manager, *manager->Type().FindOperation("ResumeGame"), {}));
    EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds - 1, 2.5 * kFrame);
  }
}

// The same screen with the game's ad service and the SDK stand-in behind it.
class RewardedAdsTest : public RewardedAttacksTest {
protected:
  RewardedAdsTest() { SetTestAdSettings(engine.Config()); }

  ads::MobileAds& Sdk() const { return world.Services().Get<ads::MobileAds>(); }
  // Starts the ad service, which outlives the scene loads, with the SDK filling as `mode`, and
  // lets its set-up and first requests run.
  game::GoogleAdMobController& StartService(ads::FillMode mode) {
    // The mode is set before the service exists, so that its very first requests already meet it.
    Sdk().SetFillMode(mode);
    SceneObject& object = world.CreateObject("Ad Service");
    object.SetActive(false);
    game::GoogleAdMobController& service = object.AddComponent<game::GoogleAdMobController>();
    object.SetActive(true);
    // A slow fill gets 430 frames, about 7.2 s, and the other modes 70, about 1.2 s. Tests that
    // add up elapsed frames must count these in.
    Frames(mode == ads::FillMode::Slow ? 430 : 70);
    return service;
  }
  bool AdOnScreen() const { return Sdk().IsShowingFullScreen(); }
};

class RewardedAdsButtonTest : public RewardedAdsTest, public ::testing::WithParamInterface<int> {
protected:
  const RewardedButton& Button() const { return kButtons[GetParam()]; }
};

TEST_P(RewardedAdsButtonTest, ALoadedAdIsShownTheAttackComesOnTimeAndAgainWhenTheRewardIsEarned) {
  const RewardedButton& button = Button();
  StartService(ads::FillMode::Fill);
  Play();
  Press(button.path);
  // This grant comes from the button's own timer; the reward can't have been earned yet, as the ad
  // has only just opened.
  EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds, 2.5 * kFrame);
  EXPECT_TRUE(AdOnScreen()) << "the ad is showing when the attack comes";
  EXPECT_EQ(manager->isNotDestroyAble, button.notDestroyAble);

  // Cleared so that the second grant has to set it again. Without this, Attack 17 would pass on
  // the value left by the first grant.
  manager->isNotDestroyAble = false;
  // The ad's own countdown is 5 s; its reward comes to the main thread a frame later.
  EXPECT_NEAR(SecondsUntilGranted(button, 2), 5, 3.5 * kFrame);
  EXPECT_TRUE(targeting->*button.flag);
  EXPECT_EQ(manager->isNotDestroyAble, button.notDestroyAble) << "set again by the second grant";
  EXPECT_EQ(DebugLines(button.adOpening), 1) << "the slot the routine shows first";
  EXPECT_NE(FramesUntil([&] { return !AdOnScreen(); }, 120), -1) << "the ad closes itself after its reward";
  // By now the ad has closed; ten more seconds show that neither the timer nor the reward grants a
  // third time.
  Frames(600);
  EXPECT_EQ(DebugLines(button.selectedLine), 2);
  EXPECT_EQ(DebugLines("Rewarded ad is not ready yet."), 0);
  EXPECT_THAT(StdOut(), ::testing::IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_P(RewardedAdsButtonTest, AnAdThatCannotBeShownStillLetsTheAttackComeOnTimeOnce) {
  const RewardedButton& button = Button();
  game::GoogleAdMobController& service = StartService(ads::FillMode::Fill);
  Play();
  Press(button.path);
  // 150 frames are 2.5 s, still ahead of the earliest grant at 3.0 s. What is left is 0.8 s for
  // Attack 5 and 0.5 s for Attack 8.
  Frames(150);
  // An interstitial on screen when the rewarded ad's turn comes.
  service.ShowInterstitialAd();
  EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds - 2.5, 2.5 * kFrame);
  Frames(600);
  EXPECT_TRUE(log.Contains("failed to show with error", LogLevel::Info));
  // The rewarded ad never opened, so no reward follows and the timer's grant stays the only one.
  EXPECT_EQ(DebugLines(button.selectedLine), 1);
  EXPECT_EQ(DebugLines(button.adOpening), 0);
  EXPECT_THAT(StdOut(), ::testing::IsEmpty());
}

TEST_P(RewardedAdsButtonTest, TwoQuickPressesShowOneAdAndGrantTheAttackThreeTimes) {
  const RewardedButton& button = Button();
  StartService(ads::FillMode::Fill);
  Play();
  Press(button.path);
  Frames(30);
  Press(button.path);
  // 15 s cover both countdowns, the ad's 5 s and its closing.
  Frames(900);
  // The second attempt finds the slot's ad handed to the first.
  EXPECT_EQ(DebugLines(button.adOpening), 1);
  EXPECT_EQ(DebugLines("Rewarded ad is not ready yet."), 1);
  // Two grants come from the two timers and the third from the reward of the one ad that was
  // shown.
  EXPECT_EQ(DebugLines(button.selectedLine), 3);
}

// The range leaves out its end, so the parameters are 0 to 3, the indices of kButtons. A new row
// in that table is run only if this range, and the one for the not-ready cases, grows with it.
INSTANTIATE_TEST_SUITE_P(Buttons, RewardedAdsButtonTest, ::testing::Range(0, 4));

class RewardedAdsNotReadyTest : public RewardedAdsTest,
                                public ::testing::WithParamInterface<std::tuple<int, ads::FillMode>> {};

TEST_P(RewardedAdsNotReadyTest, AnAdNotLoadedIsReportedNothingIsShownAndTheAttackComesOnTimeOnce) {
  const RewardedButton& button = kButtons[std::get<0>(GetParam())];
  StartService(std::get<1>(GetParam()));
  Play();
  Press(button.path);
  // 170 frames are about 2.83 s, just before the shortest countdown ends. Clearing the log here
  // keeps messages from the service's set-up out of the counts below and leaves those of the
  // moment when the ad is due. About 0.47 s then remain for Attack 5 and 0.17 s for Attack 8.
  Frames(170);
  log.lines.clear();
  EXPECT_NEAR(SecondsUntilGranted(button, 1), button.grantSeconds - 170 * kFrame, 2.5 * kFrame);
  EXPECT_EQ(DebugLines("Rewarded ad is not ready yet."), 1);
  EXPECT_EQ(DebugLines("Requesting D2 Interstitial ad."), 0) << "no interstitial instead";
  EXPECT_FALSE(AdOnScreen());
  Frames(600);
  EXPECT_EQ(DebugLines(button.selectedLine), 1);
  EXPECT_THAT(StdOut(), ::testing::IsEmpty());
}

// Every button is paired with every way of having no ad ready: 4 times 3 makes 12 cases.
INSTANTIATE_TEST_SUITE_P(ButtonsAndFills, RewardedAdsNotReadyTest,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(ads::FillMode::NoFill, ads::FillMode::Offline,
                                                              ads::FillMode::Slow)));

TEST_F(RewardedAdsTest, ARewardEarnedAfterTheSceneReloadedGrantsNothingAndBreaksNothing) {
  StartService(ads::FillMode::Fill);
  Play();
  Press(kButtons[0].path);
  EXPECT_NEAR(SecondsUntilGranted(kButtons[0], 1), kButtons[0].grantSeconds, 2.5 * kFrame);
  ASSERT_TRUE(AdOnScreen());
  // The ad service and its ad outlive the scene; the manager that asked for the reward does not.
  Play();
  // The second Play cleared the log and fetched the new scene's targeting, so the checks below see
  // only what happens after the reload. Ten seconds are enough for the ad's 5 s countdown to end
  // in a reward.
  Frames(600);
  EXPECT_TRUE(log.Contains("User earned Reward ad reward: ", LogLevel::Info));
  EXPECT_EQ(DebugLines(kButtons[0].selectedLine), 0);
  EXPECT_FALSE(targeting->attack5Selected);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(RewardedAdsTest, TheUfoButtonWithNoSecondaryRewardedAdShowsTheRInterstitialAndStillGrants) {
  Play();
  Press(kButtons[1].path);  // no service yet: no rewarded slot is asked for
  Frames(30);
  StartService(ads::FillMode::Fill).RequestAndLoadRInterstitialAd();
  log.lines.clear();
  // The 30 frames above and the 70 inside StartService have already run since the press, so 3 s
  // minus 100 frames leaves about 1.33 s. The interstitial has to load within that time.
  EXPECT_NEAR(SecondsUntilGranted(kButtons[1], 1), 3 - 100 * kFrame, 2.5 * kFrame);
  Frames(2);  // the SDK's opening reaches the main thread a frame later
  EXPECT_EQ(DebugLines("Secondary_Interstitial ad opening."), 1);
  EXPECT_TRUE(AdOnScreen());
  EXPECT_TRUE(targeting->attack8Selected);
}

}  // namespace
}  // namespace rubble::test
