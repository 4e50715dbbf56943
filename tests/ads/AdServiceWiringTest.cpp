// Where the ad service meets the rest of the game: the consent scene switches it on only once
// consent is given, for a new and a returning player alike, and the gameplay scene asks it for
// ads at its start-up, on play and on every restart.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "ads/GoogleAdMobController.h"
#include "flow/FlowFixture.h"
#include "flow/PrefsKeys.h"
#include "platform/ads/AdHub.h"
#include "platform/ads/MobileAds.h"
#include "platform/ui/Slider.h"

namespace rubble::test {
namespace {

using game::GoogleAdMobController;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace prefs = game::prefs;

// Plays through the real scenes and judges the ad service by its log lines. read_ only moves
// forward, so a call to Lines() whose result is dropped serves to forget everything logged so far.
class AdServiceWiringTest : public FlowTest {
protected:
  ads::MobileAds& Sdk() const { return world.Services().Get<ads::MobileAds>(); }
  /// The plain log lines written since the last call.
  std::vector<std::string> Lines() {
    std::vector<std::string> taken;
    // read_ also passes lines of other levels, so those are skipped for good.
    for (; read_ < log.lines.size(); ++read_)
      if (log.lines[read_].level == LogLevel::Info) taken.push_back(log.lines[read_].text);
    return taken;
  }
  /// A returning player passes the consent scene into the gameplay scene, the service started.
  void PassConsent() {
    // With acceptance already stored, the consent scene moves on without a press, and 120 frames
    // are allowed for that. A failed ASSERT leaves only this helper, not the test that called it.
    engine.Prefs().SetInt(prefs::kAccepted, 1);
    Enter("Consent");
    ASSERT_GT(FramesUntil([&] { return engine.Scenes().ActiveScene() == "Gameplay"; }, 120), 0);
    Frames(1);
  }
  // The cast drops a part frame and the extra frame makes up for it: 1 second runs 61 frames.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60) + 1); }

private:
  std::size_t read_ = 0;
};

// Takes a new player through the consent scene at 16 and again at 17, the two sides of the age
// limit: the younger must get non-personalised ads, the older must not.
TEST_F(AdServiceWiringTest, NothingOfTheAdsStartsBeforeConsentAndAcceptingStartsTheServiceBeforeGameplay) {
  const struct {
    float age;
    bool forChildren;
  } cases[] = {{16, true}, {17, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    engine.Prefs().SetInt(prefs::kAccepted, 0);
    Enter("Consent");
    Frames(120);
    EXPECT_EQ(GoogleAdMobController::THIS, nullptr);
    // Only the first round can expect an SDK that was never initialised; the second follows a
    // round that has already completed the initialisation.
    if (&c == &cases[0]) {
      EXPECT_FALSE(Sdk().Hub().IsInitialised());
    }
    EXPECT_THAT(Lines(), Not(Contains("Requesting Banner ad.")));

    Find("Consent Panel/Age Slider").GetComponent<Slider>()->SetValue(c.age);
    Press("Consent Panel/Accept");
    // No frame runs between the press and this check, so the service must exist as soon as the
    // press returns.
    ASSERT_NE(GoogleAdMobController::THIS, nullptr) << "set up inside the acceptance";
    GoogleAdMobController* service = GoogleAdMobController::THIS;
    EXPECT_EQ(Sdk().Hub().IsNonPersonalised(), c.forChildren);
    Frames(2);
    EXPECT_EQ(engine.Scenes().ActiveScene(), "Gameplay");
    EXPECT_EQ(GoogleAdMobController::THIS, service) << "it outlives the consent scene";
    EXPECT_THAT(Lines(), Contains("Initialization complete."));
    // The service survives scene changes, so it is destroyed by hand; the next round again expects
    // THIS to be null before acceptance.
    world.Destroy(service->Owner());
    Frames(1);
  }
}

// The consent scene is entered three times in one run. The same service must remain throughout,
// and its initialisation line may appear only once.
TEST_F(AdServiceWiringTest, AReturningPlayerGetsTheServiceOncePerRunOfTheApp) {
  engine.Prefs().SetInt(prefs::kAccepted, 1);
  Enter("Consent");
  ASSERT_NE(GoogleAdMobController::THIS, nullptr);
  GoogleAdMobController* service = GoogleAdMobController::THIS;
  PassConsent();
  PassConsent();
  EXPECT_EQ(GoogleAdMobController::THIS, service);
  int starts = 0;
  for (const std::string& line : Lines()) starts += line == "Initialization complete." ? 1 : 0;
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AdServiceWiringTest, DirectPlayAsksForBothRewardedAdsAndTheBannerAndPlayForTheRewardedAdsOnly) {
  PassConsent();
  // Forgets the start-up lines, because ElementsAre below wants exactly the lines of the press, in
  // that order.
  Lines();
  Press("Canvas/Main Menu/Play");
  EXPECT_THAT(Lines(), ElementsAre("Requesting Rewarded ad.", "Requesting Secondary_Reward ad."));
  // With direct play stored, loading the scene is enough to ask for the ads, without a press on
  // Play, and the banner request follows the two rewarded ones.
  engine.Prefs().SetInt(prefs::kDirectPlay, 1);
  ASSERT_TRUE(engine.Scenes().LoadNow("Gameplay"));
  Frames(1);
  EXPECT_THAT(Lines(),
              ElementsAre("Requesting Rewarded ad.", "Requesting Secondary_Reward ad.", "Requesting Banner ad."));
}

TEST_F(AdServiceWiringTest, EveryReloadTriesTheMainInterstitialOrWhenItWasNeverAskedForTheD2One) {
  const struct {
    const char* button;
    bool mainAsked;
    const char* opening;
  } cases[] = {
      {"Canvas/Main Menu/Map 3", true, "Interstitial ad opening."},
      {"Canvas/Pause Menu/Restart", true, "Interstitial ad opening."},
      {"Canvas/Pause Menu/Menu", true, "Interstitial ad opening."},
      {"Canvas/Pause Menu/Restart", false, "D2 Interstitial ad opening."},
  };
  PassConsent();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + (c.mainAsked ? "" : ", main never asked for"));
    GoogleAdMobController& service = *GoogleAdMobController::THIS;
    // Both interstitials are requested and given a second to load before each case, so the choice
    // between them hangs on interstitialAd alone.
    service.RequestAndLoadInterstitialAd();
    service.RequestAndLoadD2InterstitialAd();
    Seconds(1);
    // An empty interstitialAd is how the main ad looks when it was never asked for; the D2 ad,
    // still loaded, must open instead.
    if (!c.mainAsked) service.interstitialAd = nullptr;
    Lines();
    // The pause menu is reached only from play. The first round begins in the main menu, where Map
    // 3 is, and so skips this; later rounds begin in play because direct play is stored at the end
    // of each round.
    if (Shown("Canvas/Gameplay UI")) Press("Canvas/Gameplay UI/Pause");
    Press(c.button);
    Frames(3);
    EXPECT_THAT(Lines(), Contains(c.opening));
    EXPECT_EQ(engine.Scenes().ActiveScene(), "Gameplay");
    // The ad must be closed before the next round, and the lines that its closing writes are
    // dropped so they cannot count there.
    ASSERT_TRUE(Sdk().CloseShownAd());
    Frames(2);
    Lines();
    engine.Prefs().SetInt(prefs::kDirectPlay, 1);
    Enter("Gameplay");
  }
}

// Enters the gameplay scene without passing the consent scene, so no service has been made. The
// presses then cover the start-up, play and restart, the points where ads would be asked for.
TEST_F(AdServiceWiringTest, WithoutAServiceTheGameplaySceneAsksForNothingAndStillReloads) {
  engine.Prefs().SetInt(prefs::kDirectPlay, 1);
  Enter("Gameplay");
  Press("Canvas/Gameplay UI/Back");
  Press("Canvas/Main Menu/Play");
  Press("Canvas/Gameplay UI/Pause");
  Press("Canvas/Pause Menu/Restart");
  Frames(2);
  EXPECT_TRUE(Shown("Canvas/Gameplay UI")) << "reloaded straight into play";
  // Stricter than looking for ad requests: no plain line may have been logged at all since the
  // test began.
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::test
