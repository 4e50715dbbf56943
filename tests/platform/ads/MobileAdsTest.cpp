/*
 * Runs an ads SDK through the AdsTest fixture and compares the events its ads raise, noted as
 * strings such as "ad.loaded", with those expected. A test starts a load, lets seconds or frames
 * pass, shows or closes the ad and takes the noted events. Taking empties the log, so an early
 * Take often just clears it. Show and CloseShownAd change the screen at once, but their events
 * wait for the end of the frame, so a frame must run before they are checked. Tests that loop over
 * cases share one fixture, so a round has to leave the screen free for the next.
 */
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "platform/ads/AdHub.h"
#include "platform/ads/AdsFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Strings = std::vector<std::string>;

struct FormatCase {
  const char* format;
  // Starts a load of a fresh ad of the format, watched as "ad".
  std::function<void(AdsTest&)> load;
};

struct FillCase {
  ads::FillMode mode;
  double latency;
  const char* outcome;  // what the ad raises once the latency has passed
};

class MobileAdsTest : public AdsTest {
public:
  std::shared_ptr<ads::InterstitialAd> interstitial;
  std::shared_ptr<ads::RewardedAd> rewarded;
  std::shared_ptr<ads::BannerView> banner;

  void LoadInterstitial(const std::string& unit = "inter-1") {
    interstitial = ads.CreateInterstitial(unit);
    // Watched before the load starts, so that none of its events can be missed. The formats share
    // the label "ad", which lets one table of expected strings serve them; two ads in one test
    // can't be told apart by it.
    Watch(*interstitial, "ad");
    interstitial->LoadAd({});
  }
  void LoadRewarded(const std::string& unit = "reward-1") {
    rewarded = ads.CreateRewarded(unit);
    Watch(*rewarded, "ad");
    rewarded->LoadAd({});
  }
  void LoadBanner() {
    banner = ads.CreateBanner("banner-1", ads::AdSize::SmartBanner(), ads::AdPosition::Top);
    Watch(*banner, "ad");
    banner->LoadAd({});
  }
  ads::AdScreenView Screen() {
    ads::AdScreenView view;
    ads.Hub().Snapshot(view);
    return view;
  }
};

TEST_F(MobileAdsTest, EachFormatLoadsOrFailsAfterItsFillModesLatency) {
  const FormatCase formats[] = {
      {"interstitial", [](AdsTest& t) { static_cast<MobileAdsTest&>(t).LoadInterstitial(); }},
      {"rewarded", [](AdsTest& t) { static_cast<MobileAdsTest&>(t).LoadRewarded(); }},
      {"banner", [](AdsTest& t) { static_cast<MobileAdsTest&>(t).LoadBanner(); }},
      {"app open", [](AdsTest& t) { static_cast<MobileAdsTest&>(t).LoadAppOpen("open-1", "ad"); }},
  };
  const FillCase fills[] = {
      {ads::FillMode::Fill, 0.5, "ad.loaded"},
      {ads::FillMode::Slow, 6.0, "ad.loaded"},
      {ads::FillMode::NoFill, 0.5, "ad.failed to load: Code: 3, Domain: com.rubble.ads, Message: No fill."},
      {ads::FillMode::Offline, 0.2,
       "ad.failed to load: Code: 2, Domain: com.rubble.ads, Message: Network error: the device is offline."},
  };
  for (const FormatCase& format : formats)
    for (const FillCase& fill : fills) {
      SCOPED_TRACE(std::string(format.format) + " in " + ads::FillModeName(fill.mode));
      ads.SetFillMode(fill.mode);
      format.load(*this);
      // For the 0.5 second fill this stops one frame short of 0.5; the single frame below then
      // brings the load to its time.
      Seconds(fill.latency - kFrame);
      EXPECT_THAT(events.Take(), IsEmpty()) << "answered before the latency passed";
      Frames(1, kFrame);
      Strings got = events.Take();
      // A banner that shows itself earns at once.
      if (std::string(format.format) == "banner" && !got.empty() && got[0] == "ad.loaded") {
        EXPECT_THAT(got, ElementsAre("ad.loaded", "ad.paid USD 1200"));
      } else {
        EXPECT_THAT(got, ElementsAre(fill.outcome));
      }
    }
}

TEST_F(MobileAdsTest, ShowRaisesOpeningImpressionAndPaidInOrderAtTheEndOfTheFrame) {
  LoadInterstitial();
  Seconds(0.5);
  events.Take();
  EXPECT_TRUE(interstitial->IsLoaded());
  interstitial->Show();
  EXPECT_FALSE(interstitial->IsLoaded()) << "handed to Show, it no longer counts as loaded";
  EXPECT_TRUE(ads.IsShowingFullScreen());
  EXPECT_THAT(events.Take(), IsEmpty()) << "nothing is raised inside the call";
  Frames(1);
  EXPECT_THAT(events.Take(), ElementsAre("ad.opening", "ad.impression", "ad.paid USD 8500"));
}

// One way for a full-screen ad to come and go. `showLoaded` must end on Show without running a
// frame after it, since the loop runs that frame itself and allows for its time.
struct CloseCase {
  const char* name;
  std::function<void(MobileAdsTest&)> showLoaded;
  double closeAfter;  // 0: closed by CloseShownAd after a second
  Strings afterShown;  // what follows the opening, impression and paid event
};

// The rewarded ad grants its reward at five seconds and closes at six, so closing it after one
// second comes before the reward and yields the closed event alone.
TEST_F(MobileAdsTest, FullScreenAdsCloseByTheirTimerOrWhenClosedAndOnlyAFinishedCountdownRewards) {
  auto interstitialShown = [](MobileAdsTest& t) {
    t.LoadInterstitial();
    t.Seconds(0.5);
    t.interstitial->Show();
  };
  auto rewardedShown = [](MobileAdsTest& t) {
    t.LoadRewarded();
    t.Seconds(0.5);
    t.rewarded->Show();
  };
  auto appOpenShown = [](MobileAdsTest& t) {
    t.LoadAppOpen("open-1", "ad");
    t.Seconds(0.5);
    t.appOpen->Show();
  };
  const CloseCase cases[] = {
      {"interstitial by its timer", interstitialShown, 5, {"ad.closed"}},
      {"interstitial closed", interstitialShown, 0, {"ad.closed"}},
      {"rewarded by its timer", rewardedShown, 6, {"ad.reward coins 10", "ad.closed"}},
      {"rewarded closed before the reward", rewardedShown, 0, {"ad.closed"}},
      {"app open by its timer", appOpenShown, 4, {"ad.closed"}},
      {"app open closed", appOpenShown, 0, {"ad.closed"}},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.showLoaded(*this);
    Frames(1);
    Strings opened = events.Take();
    // Loading and showing give loaded, opening, impression and paid. With these four, size - 3 is
    // index 1, the opening. The assertion comes first because the subtraction is unsigned and
    // would wrap on a shorter list.
    ASSERT_GE(opened.size(), 4u);
    EXPECT_EQ(opened[opened.size() - 3], "ad.opening");
    if (c.closeAfter > 0) {
      // The frame already run counts towards the timer. For the interstitial's 5 seconds, this
      // reaches about one frame before 5 and the next call about one frame after, so the close is
      // pinned between the two.
      Seconds(c.closeAfter - 2 * kFrame);
      EXPECT_TRUE(ads.IsShowingFullScreen()) << "closed before its time";
      Seconds(2 * kFrame);
    } else {
      Seconds(1);
      EXPECT_TRUE(ads.CloseShownAd());
      EXPECT_FALSE(ads.IsShowingFullScreen()) << "off the screen at once";
      EXPECT_THAT(events.Take(), IsEmpty()) << "the closed event is not raised inside the call";
      Seconds(10);  // the timers of a closed ad come to nothing
    }
    EXPECT_EQ(events.Take(), c.afterShown);
    EXPECT_FALSE(ads.IsShowingFullScreen());
    EXPECT_FALSE(ads.CloseShownAd()) << "nothing left to close";
  }
}

TEST_F(MobileAdsTest, RewardedCountdownIsOnTheScreenThenTheRewardAndTheCloseButton) {
  LoadRewarded();
  Seconds(0.5);
  rewarded->Show();
  Frames(1);
  EXPECT_EQ(Screen().overlay, ads::OverlayKind::Rewarded);
  // Seconds left are rounded up: just after Show a little under 5 remain and 5 is shown, and 2.5
  // seconds later a little under 2.5 remain and 3 is shown.
  EXPECT_EQ(Screen().secondsLeft, 5);
  EXPECT_FALSE(Screen().closable) << "no close button while the countdown runs";
  Seconds(2.5);
  EXPECT_EQ(Screen().secondsLeft, 3);
  // Now just past 5 seconds since Show: the countdown is over, but the ad closes itself at 6, so
  // it is still on the screen to be checked.
  Seconds(2.5);
  EXPECT_TRUE(Screen().rewardGranted);
  EXPECT_TRUE(Screen().closable);
  EXPECT_EQ(Screen().secondsLeft, 0);
}

struct FailedShowCase {
  const char* name;
  std::function<void(MobileAdsTest&)> arrange;  // leaves `interstitial` as the ad to show
  const char* message;
};

TEST_F(MobileAdsTest, ShowFailsWhenNotLoadedShownAlreadyDestroyedOrAnotherAdIsUp) {
  const FailedShowCase cases[] = {
      {"still loading", [](MobileAdsTest& t) { t.LoadInterstitial(); }, "The ad is not ready to be shown."},
      {"failed to load",
       [](MobileAdsTest& t) {
         // This mode stays set after the case, which is why the loop goes back to Fill before each
         // arrangement.
         t.ads.SetFillMode(ads::FillMode::NoFill);
         t.LoadInterstitial();
         t.Seconds(0.5);
       },
       "The ad is not ready to be shown."},
      {"shown already",
       [](MobileAdsTest& t) {
         t.LoadInterstitial();
         t.Seconds(0.5);
         t.interstitial->Show();
         t.Frames(1);
         t.ads.CloseShownAd();
         t.Frames(1);
       },
       "The ad has already been shown."},
      {"destroyed",
       [](MobileAdsTest& t) {
         t.LoadInterstitial();
         t.Seconds(0.5);
         t.interstitial->Destroy();
         EXPECT_FALSE(t.interstitial->IsLoaded()) << "a destroyed ad is not loaded";
       },
       "The ad has been destroyed."},
      {"another on the screen",
       [](MobileAdsTest& t) {
         t.LoadRewarded("other");
         t.LoadInterstitial();
         t.Seconds(0.5);
         t.rewarded->Show();
         t.Frames(1);
       },
       "Another full-screen ad is already showing."},
  };
  for (const FailedShowCase& c : cases) {
    SCOPED_TRACE(c.name);
    ads.SetFillMode(ads::FillMode::Fill);
    c.arrange(*this);
    const bool rewardedUp = ads.IsShowingFullScreen();
    events.Take();
    interstitial->Show();
    EXPECT_FALSE(interstitial->IsLoaded());
    EXPECT_THAT(events.Take(), IsEmpty());
    Frames(1);
    EXPECT_THAT(events.Take(), ElementsAre(std::string("ad.failed to show: ") + c.message));
    EXPECT_EQ(ads.IsShowingFullScreen(), rewardedUp) << "a failed show leaves the screen as it was";
    ads.CloseShownAd();
    // Lets a load still under way finish and outlasts the full-screen timers seen here, the
    // longest being 6 seconds; the Take below then drops what came of it.
    Seconds(7);
    events.Take();
  }
}

TEST_F(MobileAdsTest, DestroyDropsTheComingLoadAndTakesTheAdOffTheScreenSilently) {
  LoadInterstitial();
  interstitial->Destroy();
  Seconds(1);
  EXPECT_THAT(events.Take(), IsEmpty());

  LoadInterstitial();
  Seconds(0.5);
  interstitial->Show();
  Frames(1);
  events.Take();
  interstitial->Destroy();
  EXPECT_FALSE(ads.IsShowingFullScreen());
  Seconds(6);
  EXPECT_THAT(events.Take(), IsEmpty()) << "a destroyed ad raises nothing more";
  interstitial->LoadAd({});
  Seconds(1);
  EXPECT_THAT(events.Take(), IsEmpty()) << "nor loads again";
}

TEST_F(MobileAdsTest, AHandlerMayCallBackIntoTheSdkAndADroppedAdStillRaisesItsEvents) {
  // The closed handler added below captures `this`, not the shared pointer. An ad holding itself
  // through its own handler would not expire, and the last check would fail.
  LoadInterstitial();
  // The game's way: a closed handler reloads the same slot, a failed load drops the object.
  interstitial->OnAdClosed += [this] { interstitial->LoadAd({}); };
  Seconds(0.5);
  interstitial->Show();
  std::weak_ptr<ads::InterstitialAd> shown = interstitial;
  Frames(1);
  ads.CloseShownAd();
  Frames(1);
  Seconds(0.5);
  EXPECT_THAT(events.Take(),
              ElementsAre("ad.loaded", "ad.opening", "ad.impression", "ad.paid USD 8500", "ad.closed", "ad.loaded"));

  interstitial->LoadAd({});
  // The ad is not shown again after this, so the closed handler, which reads the now empty slot,
  // doesn't run.
  interstitial.reset();
  Seconds(0.5);
  EXPECT_THAT(events.Take(), ElementsAre("ad.loaded")) << "the SDK holds the ad until its event is raised";
  EXPECT_TRUE(shown.expired()) << "and lets it go afterwards";
}

TEST_F(MobileAdsTest, InitialisationAndTheAppStateAreRaisedOnTheWorkerAtTheEndOfTheFrame) {
  ads.Initialize([this](const ads::InitializationStatus& status) {
    events.Note("initialised " + std::to_string(status.adapters.size()));
  });
  ads.AppStateChanged += [this](ads::AppState state) { events.Note(std::string("app ") + ads::AppStateName(state)); };
  // Both changes come before any frame and are still raised one by one, behind the initialisation
  // that was asked for first.
  ads.NotifyAppState(ads::AppState::Background);
  ads.NotifyAppState(ads::AppState::Foreground);
  EXPECT_THAT(events.Take(), IsEmpty());
  Frames(1);
  EXPECT_THAT(events.Take(), ElementsAre("initialised 1", "app Background", "app Foreground"));
  EXPECT_TRUE(ads.Hub().IsInitialised());
}

// The four calls below are two changes and two repeats. The first `false` counts as a change
// because the app is in the foreground to begin with.
TEST_F(MobileAdsTest, TheAppShellsChangesReachTheNotifierOncePerChange) {
  ads.AppStateChanged += [this](ads::AppState state) { events.Note(std::string("app ") + ads::AppStateName(state)); };
  // The window's focus lost, then minimised; restored, then focus gained.
  for (bool foreground : {false, false, true, true}) engine.App().SetForeground(foreground);
  Frames(1);
  EXPECT_THAT(events.Take(), ElementsAre("app Background", "app Foreground"));
}

TEST_F(MobileAdsTest, ExecuteInUpdateRunsOnTheMainThreadAtTheNextFrame) {
  const std::thread::id main = std::this_thread::get_id();
  std::vector<uint64_t> ranAt;
  bool onMain = true;
  auto action = [&] {
    ranAt.push_back(engine.Clock().FrameCount());
    onMain = onMain && std::this_thread::get_id() == main;
  };
  LoadInterstitial();
  uint64_t loadedAt = 0;
  // From a handler on the worker, and from the main thread.
  interstitial->OnAdLoaded += [&] {
    loadedAt = engine.Clock().FrameCount();
    ads.ExecuteInUpdate(action);
  };
  Seconds(0.5);
  ASSERT_GT(loadedAt, 0u);
  // Nothing has run yet, so the load was raised in the latest frame and `loadedAt` equals
  // `before`. Both actions then run in the one frame that follows, in the order they were handed
  // over.
  const uint64_t before = engine.Clock().FrameCount();
  ads.ExecuteInUpdate(action);
  EXPECT_THAT(ranAt, IsEmpty());
  Frames(1);
  EXPECT_THAT(ranAt, ElementsAre(loadedAt + 1, before + 1));
  EXPECT_TRUE(onMain);
}

TEST_F(MobileAdsTest, TheInspectorFailsBeforeInitialisationAndOtherwiseListsTheUnitsUntilClosed) {
  // The callback gets null when the inspector is closed in the ordinary way and an error when it
  // could not open.
  auto open = [this] {
    ads.OpenAdInspector([this](const ads::AdError* error) {
      events.Note(error ? "inspector failed: " + error->message : "inspector closed");
    });
  };
  open();
  EXPECT_FALSE(ads.IsShowingFullScreen());
  Frames(1);
  EXPECT_THAT(events.Take(), ElementsAre("inspector failed: The ads SDK has not been initialised."));

  ads.Initialize({});
  LoadInterstitial("inter-9");
  LoadBanner();
  Frames(1);
  open();
  EXPECT_EQ(Screen().overlay, ads::OverlayKind::Inspector);
  // Listed with the banner first although the interstitial was created first, so the lines don't
  // follow the order of creation.
  EXPECT_THAT(Screen().inspectorLines, ElementsAre("banner  banner-1  loading", "interstitial  inter-9  loading"));
  Seconds(1);
  EXPECT_THAT(Screen().inspectorLines, ElementsAre("banner  banner-1  loaded", "interstitial  inter-9  loaded"));
  interstitial->Show();
  Frames(1);
  // Looks for one event among others, as the log also holds the loaded events of both ads and the
  // banner's paid event.
  EXPECT_THAT(events.Take(), ::testing::Contains("ad.failed to show: Another full-screen ad is already showing."));
  EXPECT_TRUE(ads.CloseShownAd());
  Frames(1);
  EXPECT_THAT(events.Take(), ElementsAre("inspector closed"));
}

TEST_F(MobileAdsTest, TheBannerShowsOnceLoadedAtTheSmartHeightForTheScreenUntilHidden) {
  // Heights up to 400 give 32, from 401 to 720 give 50 and above that 90. The values sit on both
  // sides of each limit, so a comparison that is off by one fails.
  EXPECT_EQ(ads::AdSize::SmartBannerHeight(320), 32);
  EXPECT_EQ(ads::AdSize::SmartBannerHeight(400), 32);
  EXPECT_EQ(ads::AdSize::SmartBannerHeight(401), 50);
  EXPECT_EQ(ads::AdSize::SmartBannerHeight(720), 50);
  EXPECT_EQ(ads::AdSize::SmartBannerHeight(721), 90);

  LoadBanner();
  EXPECT_EQ(banner->GetHeightInPixels(), 0);
  EXPECT_THAT(Screen().banners, IsEmpty());
  Seconds(0.5);
  EXPECT_TRUE(banner->IsLoaded());
  EXPECT_EQ(banner->GetHeightInPixels(), 50);  // the test screen is 720 pixels tall
  ASSERT_EQ(Screen().banners.size(), 1u);
  EXPECT_EQ(Screen().banners[0].height, 50);
  // A resize alone changes a loaded banner: 1080 is above 720, so 50 becomes 90 without another
  // load.
  engine.GetScreen().SetSize(1920, 1080);
  Frames(1);
  EXPECT_EQ(banner->GetHeightInPixels(), 90);
  banner->Hide();
  EXPECT_THAT(Screen().banners, IsEmpty());
  banner->Show();
  EXPECT_EQ(Screen().banners.size(), 1u);
  banner->Destroy();
  EXPECT_FALSE(banner->IsLoaded());
  EXPECT_THAT(Screen().banners, IsEmpty());
}

TEST_F(MobileAdsTest, ChildDirectedTreatmentServesNonPersonalisedAdsOnly) {
  ads.SetRequestConfiguration({ads::ChildDirected::True, {"SIMULATOR"}});
  LoadInterstitial();
  Seconds(0.5);
  interstitial->Show();
  Frames(1);
  EXPECT_TRUE(Screen().nonPersonalised);
  // Half of the 8500 an interstitial pays without this setting.
  EXPECT_THAT(events.Take(), ElementsAre("ad.loaded", "ad.opening", "ad.impression", "ad.paid USD 4250"));
  ads.CloseShownAd();
  ads.SetRequestConfiguration({ads::ChildDirected::Unspecified, {}});
  LoadInterstitial();
  Seconds(0.5);
  interstitial->Show();
  // Read straight after Show: the screen changes inside the call, while the events would need a
  // frame.
  EXPECT_FALSE(Screen().nonPersonalised);
}

TEST_F(MobileAdsTest, AnExceptionInAHandlerIsLoggedAndTheWorkerGoesOn) {
  LoadInterstitial();
  // The watcher's handler was added before this one, and the loaded event is noted even though
  // this one throws.
  interstitial->OnAdLoaded += [] { throw std::runtime_error("handler broke"); };
  Seconds(0.5);
  EXPECT_TRUE(log.Contains("Exception in an ads event handler: handler broke", LogLevel::Error));
  LoadRewarded();
  Seconds(0.5);
  EXPECT_THAT(events.Take(), ElementsAre("ad.loaded", "ad.loaded"));
}

}  // namespace
}  // namespace rubble::test
