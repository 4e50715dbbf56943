/*
 * Checks who gets the pointer while a full-screen ad is up. Input is queued, a frame is run, and
 * then the game's view of the pointer, the recorded button clicks and the ad's visibility are
 * compared. Ads must be loaded and given frames before they are shown, which ShowLoaded does for
 * the two common kinds. The cases cover taps on and off the close button, the rewarded countdown,
 * a press already held when the ad opens, and the inspector.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/ads/AdOverlayLayout.h"
#include "platform/ads/MobileAds.h"
#include "support/UiFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A button over the whole screen, as the game's interface might have, under a full-screen ad.
class AdOverlayInputTest : public UiTest {
protected:
  AdOverlayInputTest() : ads(engine.Ads()) {
    SceneObject& canvas = MakeCanvas("Canvas");
    recorder = &Recorded("game");
    // The box spans the whole 1280 by 720 canvas, so a click that gets past an ad anywhere is
    // recorded as "game.Mark".
    MakeBox("Everywhere", canvas, {0, 0}, {1280, 720}).AddComponent<Button>().onClick = {Bind(*recorder, "Mark")};
    // Drops anything recorded during the set-up, so that the tests can expect an empty list.
    TakeEvents();
  }

  // Shows a loaded ad of `kind` and lets its opening through.
  void ShowLoaded(ads::OverlayKind kind) {
    if (kind == ads::OverlayKind::Rewarded) {
      rewarded = ads.CreateRewarded("reward");
      rewarded->LoadAd({});
      Frames(30);
      rewarded->Show();
    } else {
      interstitial = ads.CreateInterstitial("inter");
      interstitial->LoadAd({});
      Frames(30);
      interstitial->Show();
    }
    Frames(1);
  }
  glm::vec2 CloseButton(ads::OverlayKind kind) {
    // Taken from the layout for the current screen size, so the taps follow the button if the
    // layout moves it.
    return ads::AdOverlayLayout::For(kind, engine.GetScreen().Size()).close.Centre();
  }
  // Taps at `at` and tells whether the game saw its pointer go down in either frame.
  bool TapSeenByGame(glm::vec2 at) {
    engine.Input().QueueDown(at);
    Frames(1);
    // Read before the release is queued, because the next frame replaces this state. The release
    // is checked after its own frame, so a leak of either half counts.
    bool seen = engine.Input().WentDown() || engine.Input().IsHeld();
    engine.Input().QueueUp(at);
    Frames(1);
    return seen || engine.Input().WentUp();
  }

  // The member shares its name with the namespace; a name before `::` is looked up without regard
  // to variables, so `ads::` still means the namespace here.
  ads::MobileAds& ads;
  TestRecorder* recorder = nullptr;
  // Held by the fixture so that the ad outlives the helper that created it.
  std::shared_ptr<ads::InterstitialAd> interstitial;
  std::shared_ptr<ads::RewardedAd> rewarded;
};

TEST_F(AdOverlayInputTest, AFullScreenAdTakesEveryPointerEventUntilItsCloseButtonIsClicked) {
  ShowLoaded(ads::OverlayKind::Interstitial);
  const glm::vec2 close = CloseButton(ads::OverlayKind::Interstitial);
  // A close needs both the press and the release on the button. The closing tap must stay last,
  // since the ad is shown once and the earlier rows need it still open.
  const struct {
    const char* name;
    glm::vec2 press, release;
    bool closes;
  } taps[] = {
      {"the middle of the card", {640, 400}, {640, 400}, false},
      {"pressed on close, released away", close, {640, 400}, false},
      {"pressed away, released on close", {640, 400}, close, false},
      {"the close button", close, close, true},
  };
  for (const auto& tap : taps) {
    SCOPED_TRACE(tap.name);
    engine.Input().QueueDown(tap.press);
    Frames(1);
    EXPECT_FALSE(engine.Input().WentDown() || engine.Input().IsHeld()) << "the game saw the press";
    engine.Input().QueueUp(tap.release);
    Frames(1);
    EXPECT_FALSE(engine.Input().WentUp());
    EXPECT_EQ(ads.IsShowingFullScreen(), !tap.closes);
    EXPECT_THAT(TakeEvents(), IsEmpty()) << "the game's button was clicked under the ad";
  }
  EXPECT_TRUE(TapSeenByGame({640, 400})) << "the pointer is the game's again";
  EXPECT_THAT(TakeEvents(), ElementsAre("game.Mark"));
}

TEST_F(AdOverlayInputTest, ARewardedAdHasNoCloseButtonUntilTheCountdownHasRunOut) {
  ShowLoaded(ads::OverlayKind::Rewarded);
  const glm::vec2 close = CloseButton(ads::OverlayKind::Rewarded);
  EXPECT_FALSE(TapSeenByGame(close));
  EXPECT_TRUE(ads.IsShowingFullScreen()) << "closed during the countdown";
  // 300 frames are the 5 s of the countdown; the same tap that did nothing before now closes the
  // ad.
  Frames(5 * 60);
  EXPECT_FALSE(TapSeenByGame(close));
  EXPECT_FALSE(ads.IsShowingFullScreen());
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(AdOverlayInputTest, APressHeldWhenTheAdOpensEndsWithItsOwnRelease) {
  interstitial = ads.CreateInterstitial("inter");
  interstitial->LoadAd({});
  Frames(30);
  // The press reaches the game a frame before the ad is shown, so the release belongs to the game
  // even though the ad is already up.
  engine.Input().QueueDown({640, 400});
  Frames(1);
  interstitial->Show();
  Frames(1);
  engine.Input().QueueMove({600, 380});
  engine.Input().QueueUp({600, 380});
  Frames(1);
  EXPECT_TRUE(engine.Input().WentUp()) << "the game's press would stay down for ever";
  EXPECT_TRUE(ads.IsShowingFullScreen());
}

TEST_F(AdOverlayInputTest, TheInspectorClosesByItsCloseButton) {
  std::vector<std::string> calls;
  ads.Initialize({});
  Frames(1);
  // The callback gets a null error when the inspector closes normally, which is recorded as
  // "closed".
  ads.OpenAdInspector([&](const ads::AdError* error) { calls.push_back(error ? "error" : "closed"); });
  Frames(1);
  EXPECT_FALSE(TapSeenByGame({640, 400}));
  EXPECT_TRUE(ads.IsShowingFullScreen());
  EXPECT_FALSE(TapSeenByGame(CloseButton(ads::OverlayKind::Inspector)));
  EXPECT_FALSE(ads.IsShowingFullScreen());
  EXPECT_THAT(calls, ElementsAre("closed"));
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

}  // namespace
}  // namespace rubble::test
