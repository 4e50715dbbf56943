// The ad service itself: its set-up and settings, one service per run, the app-open ad on a
// return to the foreground with its expiry, the inspector, and the SDK's events reaching the
// game on the main thread only, and not at all once the service is gone.

#include "ads/GoogleAdMobController.h"

#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/AdServiceFixture.h"
#include "flow/PrefsKeys.h"
#include "platform/ads/AdErrors.h"
#include "platform/ads/AdHub.h"

namespace rubble::test {
namespace {

using ads::AppState;
using ads::FillMode;
using game::GoogleAdMobController;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;
using ::testing::Not;
using namespace std::chrono_literals;

// Has to match the whole line, which ends at the digits of the value with no closing parenthesis.
const auto kAppOpenPaid = MatchesRegex("App Open ad received a paid event\\. \\(currency: [A-Z]+, value: [0-9]+");

class GoogleAdMobControllerTest : public AdServiceTest {
protected:
  // A full trip to the background and back, which writes both state lines. Whether it asks for an
  // ad or shows one depends on what the service holds.
  void Foreground() {
    Sdk().NotifyAppState(AppState::Background);
    Sdk().NotifyAppState(AppState::Foreground);
    // The notifier's event, the foreground's work on the main thread, then what the show raised.
    Frames(3);
  }
};

TEST_F(GoogleAdMobControllerTest, TheFirstServicePublishesItselfAndOutlivesSceneLoadsALaterOneRemovesItself) {
  EXPECT_EQ(GoogleAdMobController::THIS, nullptr);
  GoogleAdMobController& first = Start();
  EXPECT_EQ(GoogleAdMobController::THIS, &first);
  EXPECT_TRUE(first.Owner().IsPersistent());

  // The second service takes its whole object with it, not just its component, which is why the
  // object is looked up by path afterwards.
  SceneObject& second = world.CreateObject("Second Service");
  second.AddComponent<GoogleAdMobController>();
  Seconds(1);
  EXPECT_EQ(world.FindPath("Second Service"), nullptr);
  EXPECT_EQ(GoogleAdMobController::THIS, &first);
  EXPECT_THAT(Lines(), IsEmpty()) << "the SDK is started once and nothing is asked for again";

  // The service's object is persistent, so loading another scene must leave both it and THIS
  // alone. Only destroying it, further down, clears THIS.
  engine.Scenes().SetBuildList(BuildList({"Plain", "Main"}));
  ASSERT_TRUE(engine.Scenes().LoadNow("Main"));
  EXPECT_EQ(GoogleAdMobController::THIS, &first);
  world.Destroy(first.Owner());
  Frames(1);
  EXPECT_EQ(GoogleAdMobController::THIS, nullptr);
}

TEST_F(GoogleAdMobControllerTest, SetUpTakesItsAdUnitsTestDevicesAndKeywordFromTheSettings) {
  SceneObject& object = world.CreateObject("Ad Service");
  // Inactive while the component is added, so that set-up waits for SetActive(true). The scene's
  // value and the empty setting must be in place before then, because set-up is what reads them.
  object.SetActive(false);
  GoogleAdMobController& service = object.AddComponent<GoogleAdMobController>();
  service.IntH = "scene-r";  // a setting that is given wins over the scene's value
  engine.Config().Set("IntH", "");
  object.SetActive(true);
  Seconds(1);
  EXPECT_EQ(service.BannerID, "unit-banner");
  EXPECT_EQ(service.IntH, "scene-r") << "no setting: the scene's value stays";
  EXPECT_EQ(service.rewardedvideoHID, "unit-rewarded-h");
  EXPECT_EQ(service.bannerView->UnitId(), "unit-banner");
  EXPECT_EQ(service.interstitialAd->UnitId(), "unit-main");
  EXPECT_EQ(service.interstitialD2Ad->UnitId(), "unit-d2");
  // Set-up does not ask for rewarded ads, so one is requested here to have a unit to look at. The
  // ad has its unit as soon as it is asked for, with no wait.
  service.RequestAndLoadRewardedAd_Secondary();
  EXPECT_EQ(service.rewardedAD_Secondary->UnitId(), "unit-rewarded-h");
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(GoogleAdMobControllerTest, ATestDeviceThatIsNotThirtyTwoUpperCaseHexDigitsIsLeftOutWithAWarning) {
  // One device for each way to be wrong: lower-case digits, 16 digits instead of 32, an empty
  // text, and 32 characters of which the last, G, is no hex digit.
  for (const char* device :
       {"0123456789abcdef0123456789abcdef", "0123456789ABCDEF", "", "0123456789ABCDEF0123456789ABCDEG"}) {
    engine.Config().Set("adTestDeviceID", device);
    log.lines.clear();
    GoogleAdMobController& service = Start();
    EXPECT_TRUE(log.Contains("adTestDeviceID", LogLevel::Warning)) << device;
    // The setting is read at set-up, so each device needs a new service, and the old one has to be
    // gone before another can take its place.
    world.Destroy(service.Owner());
    Frames(1);
  }
}

TEST_F(GoogleAdMobControllerTest, AnAgeOfSixteenOrLessAsksForAdsMeantForChildren) {
  const struct {
    const char* what;
    int32_t gdpr;
    bool nonPersonalised;
  } cases[] = {{"17 or more", 1, false}, {"16 or less", 0, true}, {"never answered", -7, true}};
  // The answer is stored before the service starts, since the choice is made at set-up. Only the
  // stored 1 gives personalised ads; 0 and the -7 of a player who never answered do not.
  for (const auto& c : cases) {
    engine.Prefs().SetInt(game::prefs::kGdpr, c.gdpr);
    GoogleAdMobController& service = Start();
    EXPECT_EQ(Sdk().Hub().IsNonPersonalised(), c.nonPersonalised) << c.what;
    world.Destroy(service.Owner());
    Frames(1);
  }
}

TEST_F(GoogleAdMobControllerTest, TheFirstForegroundAsksForAnAppOpenAdAndTheNextShowsIt) {
  Start();
  // Sent without a background before it: an app that has just come up reports the foreground too,
  // and with no ad held this only asks for one.
  Sdk().NotifyAppState(AppState::Foreground);
  Seconds(1);
  EXPECT_THAT(Lines(), ElementsAre("App State is Foreground", "Requesting App Open ad.",
                                   "App Open ad loaded. Please background the app and return."));
  Sdk().NotifyAppState(AppState::Background);
  Seconds(1);
  EXPECT_THAT(Lines(), ElementsAre("App State is Background")) << "the background only writes its line";

  // Moves the clock that the expiry is measured on, which Seconds() leaves alone. One second short
  // of four hours, the ad may still be shown.
  now += 4h - 1s;
  Sdk().NotifyAppState(AppState::Foreground);
  Frames(3);
  EXPECT_THAT(Lines(), ElementsAre("App State is Foreground", "App Open ad opened.",
                                   "App Open ad recorded an impression.", kAppOpenPaid));
  EXPECT_TRUE(Sdk().IsShowingFullScreen());
  Seconds(4);
  EXPECT_THAT(Lines(), ElementsAre("App Open ad dismissed."));
  Foreground();
  EXPECT_THAT(Lines(), ElementsAre("App State is Background", "App State is Foreground", "Requesting App Open ad."))
      << "a shown ad is gone";
}

TEST_F(GoogleAdMobControllerTest, ALoadedAppOpenAdIsShownOnlyStrictlyBeforeItsExpiry) {
  // The limit itself is already too late: with a timeout of four hours, an ad is shown at 14399
  // seconds after loading and asked for anew at 14400.
  const struct {
    std::chrono::seconds after;
    bool shown;
  } cases[] = {{0s, true}, {4h - 1s, true}, {4h, false}, {5h, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after.count());
    GoogleAdMobController& service = Start();
    Foreground();
    Seconds(1);
    Lines();
    // The ad loaded at some point in the second just run, yet its expiry is exactly this time plus
    // the timeout, because running frames does not move the clock.
    const auto loadedAt = now;
    EXPECT_EQ(service.appOpenExpireTime, loadedAt + service.APPOPEN_TIMEOUT);
    now += c.after;
    EXPECT_EQ(service.IsAppOpenAdAvailable(), c.shown);
    Foreground();
    if (c.shown) {
      EXPECT_THAT(Lines(), Contains("App Open ad opened."));
    } else {
      EXPECT_THAT(Lines(),
                  ElementsAre("App State is Background", "App State is Foreground", "Requesting App Open ad."));
    }
    // Closes the ad in the cases that showed one. In the expired cases there is nothing to close,
    // so the result is not checked.
    Sdk().CloseShownAd();
    world.Destroy(service.Owner());
    Seconds(1);
    Lines();
  }
}

TEST_F(GoogleAdMobControllerTest, AForegroundWhileTheAppOpenAdShowsAsksForAnotherAndItsDismissalDestroysThatOne) {
  GoogleAdMobController& service = Start();
  Foreground();
  Seconds(1);
  // Shows the ad loaded by the first return. The one after it finds that ad on the screen, so it
  // counts as not available and another is requested.
  Foreground();
  Lines();
  EXPECT_FALSE(service.IsAppOpenAdAvailable()) << "on screen";
  Foreground();
  Seconds(1);
  EXPECT_THAT(Lines(), ElementsAre("App State is Background", "App State is Foreground", "Requesting App Open ad.",
                                   "App Open ad loaded. Please background the app and return."));
  // Closes the first ad. The dismissal clears whatever the slot holds by then, which is the second
  // ad, loaded and never shown, so the next return has to ask again.
  ASSERT_TRUE(Sdk().CloseShownAd());
  Frames(2);
  EXPECT_THAT(Lines(), ElementsAre("App Open ad dismissed."));
  EXPECT_FALSE(service.IsAppOpenAdAvailable()) << "the ad loaded meanwhile went with the dismissal";
  Foreground();
  EXPECT_THAT(Lines(), Contains("Requesting App Open ad."));
}

TEST_F(GoogleAdMobControllerTest, AnAppOpenLoadFailureIsLoggedAndAskedAgainOnlyAtTheNextForeground) {
  for (const FillMode mode : {FillMode::NoFill, FillMode::Offline}) {
    GoogleAdMobController& service = Start(mode);
    Foreground();
    Seconds(1);
    // The line carries the error's full ToString() and not just its message, as the interstitials'
    // lines do.
    const ads::AdError error = mode == FillMode::NoFill ? ads::AdErrors::NoFill() : ads::AdErrors::Network();
    EXPECT_THAT(Lines(), ElementsAre("App State is Background", "App State is Foreground", "Requesting App Open ad.",
                                     "App Open ad failed to load with error: " + error.ToString()));
    Seconds(2);
    EXPECT_THAT(Lines(), IsEmpty());
    world.Destroy(service.Owner());
    Frames(1);
  }
}

TEST_F(GoogleAdMobControllerTest, AnAppOpenAdThatCannotPresentIsLoggedWithTheSdksMessageAndDropped) {
  GoogleAdMobController& service = Start();
  Foreground();
  Seconds(1);
  // Puts the main interstitial on the screen. The app-open ad is loaded and in time, so the next
  // return does try to show it, and the SDK refuses because another ad is showing.
  service.ShowInterstitialAd();
  Frames(2);
  Lines();
  Foreground();
  EXPECT_THAT(Lines(), ElementsAre("App State is Background", "App State is Foreground",
                                   "App Open ad failed to present with error: " +
                                       ads::AdErrors::AnotherAdShowing().message));
  EXPECT_FALSE(service.IsAppOpenAdAvailable());
  // Frees the screen first, so that the request on the next return follows from the dropped ad and
  // not from an ad still showing.
  Sdk().CloseShownAd();
  Frames(2);
  Lines();
  Foreground();
  EXPECT_THAT(Lines(), Contains("Requesting App Open ad."));
}

TEST_F(GoogleAdMobControllerTest, TheInspectorLogsItsOpeningAndThenHowItEnded) {
  GoogleAdMobController& service = Start();
  // The opening line is written during the call, before any frame runs. To the SDK the inspector
  // is a full-screen ad, so CloseShownAd() ends it and an interstitial on the screen keeps it from
  // opening.
  service.OpenAdInspector();
  EXPECT_THAT(Lines(), ElementsAre("Open ad Inspector."));
  EXPECT_TRUE(Sdk().IsShowingFullScreen());
  ASSERT_TRUE(Sdk().CloseShownAd());
  Frames(2);
  EXPECT_THAT(Lines(), ElementsAre("Ad Inspector opened successfully."));

  service.ShowInterstitialAd();
  Frames(2);
  Lines();
  service.OpenAdInspector();
  Frames(2);
  EXPECT_THAT(Lines(),
              ElementsAre("Open ad Inspector.", MatchesRegex("ad Inspector failed to open with error: Code: .*")));
}

TEST_F(GoogleAdMobControllerTest, EveryEventReachesTheGameOnTheMainThreadInTheOrderItHappened) {
  // Lines() is not called until the end, so the record of lines and their threads covers the whole
  // run, set-up included.
  GoogleAdMobController& service = Start(FillMode::Fill, false);
  Seconds(1);
  service.RequestAndLoadRewardedAd();
  Seconds(1);
  // Starts as the id of no thread, so the comparison below also fails if the reward's callback
  // never ran.
  std::thread::id rewardThread;
  service.ShowRewardedAd([&] { rewardThread = std::this_thread::get_id(); }, {});
  Seconds(7);
  Foreground();
  Seconds(1);
  Foreground();
  Seconds(5);
  // Guards the loop that follows, which would pass on an empty record. The rewarded ad and the two
  // returns to the foreground are there to supply the lines.
  ASSERT_GT(lines.lines.size(), 20u);
  for (const ThreadedLines::Line& line : lines.lines) EXPECT_EQ(line.thread, mainThread) << line.text;
  EXPECT_EQ(rewardThread, mainThread);
  EXPECT_THAT(Lines(), Contains("App Open ad dismissed."));
}

TEST_F(GoogleAdMobControllerTest, WhatTheSdkRaisesAfterTheServiceIsGoneIsDropped) {
  GoogleAdMobController& service = Start(FillMode::Fill, false);
  // Two frames after the start the banner and the interstitials are still loading, and the
  // rewarded request joins them. Their answers are therefore due after the service is destroyed.
  Frames(2);
  service.RequestAndLoadRewardedAd();
  service.ShowInterstitialAd();
  Lines();
  world.Destroy(service.Owner());
  Frames(1);
  EXPECT_EQ(GoogleAdMobController::THIS, nullptr);
  // The SDK lives on without the service, so this event is raised as well. The two seconds after
  // it cover the loads still under way, and none of it may write a line or an error.
  Sdk().NotifyAppState(AppState::Foreground);
  Seconds(2);
  EXPECT_THAT(Lines(), IsEmpty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::test
