// The ad slots: the banner, the four interstitials and the two rewarded ads, over the SDK's
// fill modes, each event's log line in order and what each slot does on its own.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/AdServiceFixture.h"
#include "platform/ads/AdErrors.h"
#include "platform/ads/AdHub.h"
#include "platform/ads/AdScreenView.h"

namespace rubble::test {
namespace {

using ads::FillMode;
using game::GoogleAdMobController;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::MatchesRegex;

/// The paid-event line of `text`: the currency and the value, with no closing parenthesis.
Matcher<std::string> PaidLine(const std::string& text) {
  // Only dots and parentheses are escaped, which covers the texts passed here. A text with another
  // pattern character, such as a plus or a bracket, would be read as part of the pattern.
  std::string pattern;
  for (const char c : text) {
    if (c == '.' || c == '(' || c == ')') pattern += '\\';
    pattern += c;
  }
  // MatchesRegex has to match the whole line, so nothing may follow the digits. "Banner ad
  // received a paid event. (currency: USD, value: 12" passes, while the same line with a closing
  // parenthesis fails.
  return MatchesRegex(pattern + " \\(currency: [A-Z]+, value: [0-9]+");
}

/// What a load gets from the network in `mode`, as the slots log it.
std::string LoadError(FillMode mode) {
  // Each mode but NoFill maps to the network error, so this is meaningful only for modes that
  // fail; the tests pass NoFill and Offline. It takes the message alone, whereas the app-open ad
  // logs the error's ToString().
  return mode == FillMode::NoFill ? ads::AdErrors::NoFill().message : ads::AdErrors::Network().message;
}

using Shared = std::shared_ptr<ads::InterstitialAd> GoogleAdMobController::*;
using Operation = void (GoogleAdMobController::*)();

/// An interstitial slot: its field, its request and show operations, and the name its log
/// lines begin with.
struct InterstitialSlot {
  const char* name;
  // A pointer to member, not a copy of the ad: reading it through the service gives whatever the
  // slot holds at that moment, so a replaced ad is noticed.
  Shared field;
  Operation request;
  Operation show;
};

// The order matters: AFailedShowEndsThePauseAndFollowsEachSlotsOwnRule pairs its own table with
// this one by index, and needs the R slot to come before the R2 slot.
const InterstitialSlot kInterstitials[] = {
    {"Interstitial", &GoogleAdMobController::interstitialAd, &GoogleAdMobController::RequestAndLoadInterstitialAd,
     &GoogleAdMobController::ShowInterstitialAd},
    {"D2 Interstitial", &GoogleAdMobController::interstitialD2Ad,
     &GoogleAdMobController::RequestAndLoadD2InterstitialAd, &GoogleAdMobController::ShowD2InterstitialAd},
    {"Secondary_Interstitial", &GoogleAdMobController::rinterstitialAd,
     &GoogleAdMobController::RequestAndLoadRInterstitialAd, &GoogleAdMobController::ShowRInterstitialAd},
    {"H2_Interstitial", &GoogleAdMobController::r2interstitialAd,
     &GoogleAdMobController::RequestAndLoadR2InterstitialAd, &GoogleAdMobController::ShowR2InterstitialAd},
};

std::string Text(const InterstitialSlot& slot, const std::string& event) {
  return std::string(slot.name) + " ad " + event;
}

// The tests read the log in steps: Lines() gives what was written since the last call, and a bare
// Lines() drops lines that the next expectation should not see.
class AdsSlotsTest : public AdServiceTest {
protected:
  /// How many banner strips are on the screen.
  std::size_t Strips() const {
    // The count comes from the hub's snapshot of the screen, not from the service's banner field,
    // so a banner that is loaded but hidden is not counted.
    ads::AdScreenView view;
    Sdk().Hub().Snapshot(view);
    return view.banners.size();
  }
};

TEST_F(AdsSlotsTest, SetUpRequestsTheBannerAndTheMainAndD2InterstitialsOnceTheSdkIsStarted) {
  // The wait is the time from the requests to their answers. For Slow it comes on top of the five
  // silent seconds checked first, so its answers arrive between about 5 and 12 seconds after the
  // start.
  const struct {
    FillMode mode;
    double wait;
  } cases[] = {{FillMode::Fill, 1}, {FillMode::NoFill, 1}, {FillMode::Offline, 1}, {FillMode::Slow, 7}};
  // Each mode gets a service of its own, since set-up runs once per service. The old one must be
  // destroyed at the end of a round, because a later service removes itself while the first is
  // still there.
  for (const auto& c : cases) {
    SCOPED_TRACE(ads::FillModeName(c.mode));
    Lines();
    // With false the set-up lines are still to come and can be read here. The tests that use the
    // default go on from ads that have had their answer and from an empty log.
    Start(c.mode, false);
    Frames(2);
    EXPECT_THAT(Lines(), ElementsAre("Initialization complete.", "Requesting Banner ad.", "Requesting Interstitial ad.",
                                     "Requesting D2 Interstitial ad."));
    if (c.mode == FillMode::Slow) {
      Seconds(5);
      EXPECT_THAT(Lines(), IsEmpty()) << "a slow network is still answering";
    }
    Seconds(c.wait);
    if (c.mode == FillMode::Fill || c.mode == FillMode::Slow) {
      EXPECT_THAT(Lines(), ElementsAre("Banner ad loaded.", PaidLine("Banner ad received a paid event."),
                                       "Interstitial ad loaded.", "D2 Interstitial ad loaded."));
    } else {
      const std::string error = LoadError(c.mode);
      EXPECT_THAT(Lines(), ElementsAre("Banner ad failed to load with error: " + error,
                                       "Interstitial ad failed to load with error: " + error,
                                       "D2 Interstitial ad failed to load with error: " + error));
      Seconds(2);
      EXPECT_THAT(Lines(), IsEmpty()) << "no retry";
    }
    world.Destroy(GoogleAdMobController::THIS->Owner());
    Frames(1);
  }
  // A failed load is an ordinary outcome: neither NoFill nor Offline may write a line at error
  // level.
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AdsSlotsTest, EachInterstitialLoadsShowsAndClosesAndItsCloseEndsThePause) {
  GoogleAdMobController& service = Start();
  // Start() has already loaded the main and D2 ads, so for these two the request replaces a loaded
  // ad. The lines expected are the same as for the empty R and R2 slots.
  for (const InterstitialSlot& slot : kInterstitials) {
    SCOPED_TRACE(slot.name);
    (service.*slot.request)();
    EXPECT_TRUE(service.*slot.field) << "the slot holds its ad as soon as it is asked for";
    Seconds(1);
    EXPECT_THAT(Lines(), ElementsAre("Requesting " + std::string(slot.name) + " ad.", Text(slot, "loaded.")));

    // Zero stands for the game's pause. The ad still opens and reports its events during the next
    // half second, so its progress must not depend on the time scale.
    engine.Clock().SetTimeScale(0);
    (service.*slot.show)();
    Seconds(0.5);
    EXPECT_THAT(Lines(), ElementsAre(Text(slot, "opening."), Text(slot, "recorded an impression."),
                                     PaidLine(Text(slot, "received a paid event."))));
    // The slot keeps its pointer after the show, but the ad no longer counts as loaded. That is
    // what stops a second show from handing over the same ad.
    EXPECT_FALSE((service.*slot.field)->IsLoaded()) << "handed to the SDK";

    // Fails at once if no ad is on the screen, since the checks on closing would then have nothing
    // to look at.
    ASSERT_TRUE(Sdk().CloseShownAd());
    Frames(2);
    std::vector<std::string> closed{Text(slot, "closed.")};
    // Only the D2 slot asks for its next ad by itself.
    if (std::string(slot.name) == "D2 Interstitial") closed.push_back("Requesting D2 Interstitial ad.");
    EXPECT_THAT(Lines(), ElementsAreArray(closed));
    EXPECT_EQ(engine.Clock().TimeScale(), 1);
    // Gives the ad that the D2 slot asked for on closing time to load, and drops its line, so that
    // the R slot's round starts with an empty log.
    Seconds(1);
    Lines();
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Nobody calls CloseShownAd here: the ad ends by itself within 5.5 seconds. The time scale goes
// from 0.5 to 1 and not back to 0.5, so closing sets normal speed instead of restoring the earlier
// one.
TEST_F(AdsSlotsTest, AnInterstitialClosingByItselfEndsTheSlowMotionToo) {
  GoogleAdMobController& service = Start();
  engine.Clock().SetTimeScale(0.5f);
  service.ShowInterstitialAd();
  Seconds(5.5);
  EXPECT_THAT(Lines(), ElementsAre("Interstitial ad opening.", "Interstitial ad recorded an impression.",
                                   PaidLine("Interstitial ad received a paid event."), "Interstitial ad closed."));
  EXPECT_EQ(engine.Clock().TimeScale(), 1);
}

TEST_F(AdsSlotsTest, AnInterstitialLoadFailureIsLoggedWithItsErrorEndsThePauseAndIsNotRetried) {
  GoogleAdMobController& service = Start();
  for (const FillMode mode : {FillMode::NoFill, FillMode::Offline}) {
    Sdk().SetFillMode(mode);
    for (const InterstitialSlot& slot : kInterstitials) {
      SCOPED_TRACE(std::string(ads::FillModeName(mode)) + " " + slot.name);
      (service.*slot.request)();
      // The pause is set after the request, so that the 1 read a second later can only come from
      // the load's failure and not from the request itself.
      engine.Clock().SetTimeScale(0);
      Seconds(1);
      EXPECT_THAT(Lines(), ElementsAre("Requesting " + std::string(slot.name) + " ad.",
                                       Text(slot, "failed to load with error: ") + LoadError(mode)));
      EXPECT_EQ(engine.Clock().TimeScale(), 1);
      Seconds(2);
      EXPECT_THAT(Lines(), IsEmpty());
    }
  }
}

TEST_F(AdsSlotsTest, AShowWithoutALoadedAdFollowsEachSlotsOwnRule) {
  // Nothing fills: main and D2 hold failed ads, R and R2 were never asked for.
  GoogleAdMobController& service = Start(FillMode::NoFill);
  // The four slots answer differently: main and R2 write a line and ask for an ad, D2 asks without
  // a not-ready line, and R only writes its line. ShowRewardedInterstitialAd works on the R slot
  // too, so it writes the same line while that slot is empty.
  const struct {
    Operation show;
    std::vector<std::string> lines;
  } cases[] = {
      {&GoogleAdMobController::ShowInterstitialAd,
       {"Interstitial ad is not ready yet.", "Requesting Interstitial ad."}},
      {&GoogleAdMobController::ShowD2InterstitialAd, {"Requesting D2 Interstitial ad."}},
      {&GoogleAdMobController::ShowRInterstitialAd, {"Secondary_Interstitial ad is not ready yet."}},
      {&GoogleAdMobController::ShowRewardedInterstitialAd, {"Secondary_Interstitial ad is not ready yet."}},
      {&GoogleAdMobController::ShowR2InterstitialAd,
       {"H2_Interstitial ad is not ready yet.", "Requesting H2_Interstitial ad."}},
  };
  for (const auto& c : cases) {
    (service.*c.show)();
    EXPECT_THAT(Lines(), ElementsAreArray(c.lines));
  }
  EXPECT_FALSE(service.rinterstitialAd) << "the R slot is asked for by nothing";
  // The shows above asked for main, D2 and R2 ads. Their failures arrive in this second and are
  // dropped, so that they do not mix with the R slot's lines.
  Seconds(1);
  Lines();
  // Once the R slot holds an ad, ShowRewardedInterstitialAd hands it over even unloaded.
  service.RequestAndLoadRInterstitialAd();
  Seconds(1);
  Lines();
  // The R ad was asked for while nothing fills, so it is present but not loaded. This operation
  // checks only that there is an ad, which gives a failed show instead of the not-ready line. No
  // R2 ad steps in, since that load failed as well.
  service.ShowRewardedInterstitialAd();
  Frames(2);
  EXPECT_THAT(Lines(), ElementsAre("Secondary_Interstitial ad failed to show."));
}

TEST_F(AdsSlotsTest, TwoShowsInARowShowTheMainAdOnceAndAskForAnotherOnTheSecond) {
  GoogleAdMobController& service = Start();
  // The show itself writes nothing; the opening line comes with a later frame. No frame runs
  // between the two shows, so the second one is refused because the ad was already handed over,
  // not because it is seen on the screen.
  service.ShowInterstitialAd();
  EXPECT_THAT(Lines(), IsEmpty());
  service.ShowInterstitialAd();
  EXPECT_THAT(Lines(), ElementsAre("Interstitial ad is not ready yet.", "Requesting Interstitial ad."));
}

TEST_F(AdsSlotsTest, TheMainShowFallsBackToALoadedRAdAndStillAsksForAMainAd) {
  GoogleAdMobController& service = Start(FillMode::NoFill);
  // The main ad failed during set-up and stays failed. Only requests made from here on are filled,
  // so the R slot is the only one with a loaded ad when the main show is called.
  Sdk().SetFillMode(FillMode::Fill);
  service.RequestAndLoadRInterstitialAd();
  Seconds(1);
  Lines();
  service.ShowInterstitialAd();
  EXPECT_THAT(Lines(), ElementsAre("Interstitial ad is not ready yet.", "Requesting Interstitial ad."));
  // Long enough for the R ad to open and be paid and for the new main ad to load. The main ad's
  // loaded line arrives while the R ad is on the screen, so loading does not wait for the screen
  // to be free.
  Seconds(0.6);
  EXPECT_THAT(Lines(),
              ElementsAre("Secondary_Interstitial ad opening.", "Secondary_Interstitial ad recorded an impression.",
                          PaidLine("Secondary_Interstitial ad received a paid event."), "Interstitial ad loaded."));
}

TEST_F(AdsSlotsTest, AFailedShowEndsThePauseAndFollowsEachSlotsOwnRule) {
  GoogleAdMobController& service = Start();
  // One row for each entry of kInterstitials, in the same order. Only R2 asks for a new ad after a
  // failed show; D2, which does so when its ad closes, does not do it here.
  const struct {
    Shared field;
    std::vector<std::string> lines;
  } cases[] = {
      {&GoogleAdMobController::interstitialAd, {"Interstitial ad failed to show."}},
      {&GoogleAdMobController::interstitialD2Ad, {"D2 Interstitial ad failed to show."}},
      {&GoogleAdMobController::rinterstitialAd, {"Secondary_Interstitial ad failed to show."}},
      {&GoogleAdMobController::r2interstitialAd,
       {"H2_Interstitial ad failed to show.", "Requesting H2_Interstitial ad."}},
  };
  // The R slot's failed show would bring up a loaded R2 ad. Its turn comes at index 2, before R2
  // is first asked for at index 3, so just its own line is expected.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const InterstitialSlot& slot = kInterstitials[i];
    SCOPED_TRACE(slot.name);
    (service.*slot.request)();
    Seconds(1);
    // A rewarded ad on screen: no other full-screen ad can show.
    service.RequestAndLoadRewardedAd();
    Seconds(1);
    service.ShowRewardedAd();
    Frames(2);
    Lines();
    // Set only once the rewarded ad is up and its lines are dropped, so the return to 1 belongs to
    // the slot's failed show.
    engine.Clock().SetTimeScale(0);
    (service.*slot.show)();
    Frames(2);
    EXPECT_THAT(Lines(), ElementsAreArray(cases[i].lines));
    EXPECT_EQ(engine.Clock().TimeScale(), 1);
    // Takes the rewarded ad off the screen so that the next slot starts with it free. The second
    // that follows also lets R2's new request be answered.
    Sdk().CloseShownAd();
    Seconds(1);
    Lines();
  }
}

TEST_F(AdsSlotsTest, AFailedRShowShowsALoadedR2Ad) {
  GoogleAdMobController& service = Start();
  service.RequestAndLoadR2InterstitialAd();
  // The mode counts at the moment of the request: the R2 ad asked for just before still loads,
  // although no time has passed, while the R ad asked for next gets no fill.
  Sdk().SetFillMode(FillMode::NoFill);
  service.RequestAndLoadRInterstitialAd();
  Seconds(1);
  Lines();
  // Calls the ad itself and not the service's show operation, so the unloaded ad reaches the SDK
  // and raises the failed show that the R2 ad answers.
  service.rinterstitialAd->Show();
  Seconds(0.5);
  EXPECT_THAT(Lines(), ElementsAre("Secondary_Interstitial ad failed to show.", "H2_Interstitial ad opening.",
                                   "H2_Interstitial ad recorded an impression.",
                                   PaidLine("H2_Interstitial ad received a paid event.")));
}

TEST_F(AdsSlotsTest, ARequestDestroysTheSlotsOldInterstitialAndTheDestroyOperationsKeepTheObject) {
  GoogleAdMobController& service = Start();
  for (const InterstitialSlot& slot : kInterstitials) {
    SCOPED_TRACE(slot.name);
    (service.*slot.request)();
    Seconds(1);
    // This copy keeps the old ad alive after the slot has let go of it, so that it can still be
    // shown below. Without it the test could not tell a destroyed ad from one merely replaced.
    const std::shared_ptr<ads::InterstitialAd> old = service.*slot.field;
    ASSERT_TRUE(old->IsLoaded());
    (service.*slot.request)();
    EXPECT_NE(service.*slot.field, old);
    old->Show();
    Frames(2);
    EXPECT_FALSE(Sdk().IsShowingFullScreen()) << "the old ad was destroyed";
    Seconds(1);
    // Drops the lines of the slot's requests. By now the second request has been answered too, so
    // after the loop all four slots hold a loaded ad for the destroy checks.
    Lines();
  }
  const struct {
    Shared field;
    Operation destroy;
  } destroys[] = {
      {&GoogleAdMobController::interstitialAd, &GoogleAdMobController::DestroyInterstitialAd},
      {&GoogleAdMobController::interstitialD2Ad, &GoogleAdMobController::DestroyD2InterstitialAd},
      {&GoogleAdMobController::rinterstitialAd, &GoogleAdMobController::DestroyRInterstitialAd},
      {&GoogleAdMobController::r2interstitialAd, &GoogleAdMobController::DestroyR2InterstitialAd},
  };
  // The slot keeps the same object after its destroy operation, and the object still says it is
  // loaded. A set field with IsLoaded() true is therefore no proof that an ad can be shown.
  for (const auto& d : destroys) {
    const std::shared_ptr<ads::InterstitialAd> held = service.*d.field;
    (service.*d.destroy)();
    EXPECT_EQ(service.*d.field, held);
    EXPECT_TRUE(held->IsLoaded()) << "it goes on reporting the loaded state it had";
  }
  Seconds(1);
  EXPECT_THAT(Lines(), IsEmpty()) << "a destroyed ad raises nothing by itself";
  // So the slot's show hands it to the SDK, which refuses it: the slot's failed-to-show rule.
  service.ShowInterstitialAd();
  Frames(2);
  EXPECT_THAT(Lines(), ElementsAre("Interstitial ad failed to show."));
  EXPECT_FALSE(Sdk().IsShowingFullScreen());
}

// ---- the rewarded slots --------------------------------------------------------------------

/// A rewarded slot and the names its log lines use.
struct RewardedSlot {
  bool primary;
  // The lines are spelled out whole because their wording does not follow one prefix: the primary
  // slot says "Rewarded ad" when requesting and when paid, and "Reward ad" in its other lines.
  const char* request;
  const char* loaded;
  const char* failedToLoad;
  const char* opening;
  const char* closed;
  // Only the beginning of the line: the reward's amount follows it, as in "User earned Reward ad
  // reward: 10".
  const char* earned;
  const char* impression;
  const char* paid;
  // Also just a beginning, completed by the message of the SDK's error.
  const char* failedToShow;
};

// The primary slot has to stay first, since a later test takes its failed-to-show text as
// kRewarded[0].
const RewardedSlot kRewarded[] = {
    {true, "Requesting Rewarded ad.", "Reward ad loaded.", "Reward ad failed to load.", "Reward ad opening.",
     "Reward ad closed.", "User earned Reward ad reward: ", "Reward ad recorded an impression.",
     "Rewarded ad received a paid event.", "Reward ad failed to show with error: "},
    {false, "Requesting Secondary_Reward ad.", "Secondary_Reward ad loaded.", "Secondary_Reward failed to load.",
     "Secondary_Reward opening.", "Secondary_Reward closed.", "User earned Secondary_Reward reward: ",
     "Secondary_Reward an impression.", "Secondary_Reward received a paid event.",
     "Secondary_Reward failed to show with error: "},
};

void Request(GoogleAdMobController& service, const RewardedSlot& slot) {
  if (slot.primary) service.RequestAndLoadRewardedAd();
  else service.RequestAndLoadRewardedAd_Secondary();
}

// Always uses the form with callbacks, which checks that the ad is loaded and accepts empty ones.
// ShowRewardedAd() without arguments skips that check, so the tests call it directly.
void Show(GoogleAdMobController& service, const RewardedSlot& slot, std::function<void()> complete,
          std::function<void()> notAvailable) {
  if (slot.primary) service.ShowRewardedAd(std::move(complete), std::move(notAvailable));
  else service.showSecondaryRewardedAD(std::move(complete), std::move(notAvailable));
}

TEST_F(AdsSlotsTest, ARewardedAdWatchedToTheEndRunsItsOwnSlotsCallbackOnceOnTheMainThread) {
  GoogleAdMobController& service = Start();
  // One counter for each slot, primary first. If the secondary reward ran the primary callback,
  // the first would end at 2 and the second at 0.
  int earned[2] = {0, 0};
  bool onMain = true;
  for (const RewardedSlot& slot : kRewarded) {
    SCOPED_TRACE(slot.request);
    int& count = earned[slot.primary ? 0 : 1];
    Request(service, slot);
    Seconds(1);
    EXPECT_THAT(Lines(), ElementsAre(slot.request, slot.loaded));

    engine.Clock().SetTimeScale(0.5f);
    Show(service, slot, [&] {
      ++count;
      onMain = onMain && std::this_thread::get_id() == mainThread;
      // Written to the same log as the ad's lines, so the expectation below can prove that the
      // reward's line comes before the callback.
      engine.Log().Info("callback");
    }, [] { ADD_FAILURE() << "the ad was loaded"; });
    Seconds(1);
    EXPECT_THAT(Lines(), ElementsAre(slot.opening, slot.impression, PaidLine(slot.paid)));
    // The reward comes between 1 and 5.5 seconds after the show, and the ad closes by itself
    // between 5.5 and 7. The waits keep the two apart, so each has its own check.
    Seconds(4.5);
    EXPECT_THAT(Lines(), ElementsAre(std::string(slot.earned) + "10", "callback"));
    EXPECT_EQ(count, 1);
    Seconds(1.5);
    EXPECT_THAT(Lines(), ElementsAre(slot.closed)) << "closed, and nothing asked for";
    EXPECT_EQ(engine.Clock().TimeScale(), 0.5f) << "a rewarded ad leaves the time scale alone";
    Seconds(2);
    EXPECT_THAT(Lines(), IsEmpty());
  }
  EXPECT_EQ(earned[0], 1) << "the secondary reward never runs the primary callback";
  EXPECT_EQ(earned[1], 1);
  EXPECT_TRUE(onMain);
}

TEST_F(AdsSlotsTest, ARewardedAdClosedBeforeItsRewardRunsNoCallback) {
  GoogleAdMobController& service = Start();
  for (const RewardedSlot& slot : kRewarded) {
    Request(service, slot);
    Seconds(1);
    Lines();
    bool ran = false;
    Show(service, slot, [&] { ran = true; }, {});
    // Two seconds are enough for the ad to open but too few to earn the reward. The five seconds
    // after the close run past the time at which it would have come.
    Seconds(2);
    Lines();
    ASSERT_TRUE(Sdk().CloseShownAd());
    Seconds(5);
    EXPECT_THAT(Lines(), ElementsAre(slot.closed)) << slot.request;
    EXPECT_FALSE(ran) << slot.request;
  }
}

TEST_F(AdsSlotsTest, ARewardedShowWithoutALoadedAdRunsTheFallbackBeforeItsLineAndKeepsNoCallback) {
  GoogleAdMobController& service = Start();
  // A wait of -1 means that no request is made. That case must be the first for each slot, since
  // the others leave an ad in it.
  const struct {
    const char* what;
    FillMode mode;
    double wait;
  } cases[] = {
      {"never asked for", FillMode::Fill, -1},
      {"still loading", FillMode::Slow, 1},
      {"no fill", FillMode::NoFill, 1},
      {"offline", FillMode::Offline, 1},
  };
  for (const RewardedSlot& slot : kRewarded) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(slot.request) + " " + c.what);
      Sdk().SetFillMode(c.mode);
      if (c.wait >= 0) {
        Request(service, slot);
        Seconds(c.wait);
        std::vector<std::string> loading{slot.request};
        if (c.mode == FillMode::NoFill || c.mode == FillMode::Offline) loading.push_back(slot.failedToLoad);
        EXPECT_THAT(Lines(), ElementsAreArray(loading));
      }
      Show(service, slot, [] { ADD_FAILURE() << "a callback that was never stored ran"; },
           [&] { engine.Log().Info("fallback"); });
      EXPECT_THAT(Lines(), ElementsAre("fallback", "Rewarded ad is not ready yet."));
      Show(service, slot, {}, {});
      EXPECT_THAT(Lines(), ElementsAre("Rewarded ad is not ready yet.")) << "the fallback may be empty";
      // Lets the slow request be answered before the next case changes the mode, and drops its
      // line: with the second already waited, it has had seven.
      Seconds(6);
      Lines();
    }
  }
  // The callbacks that were refused were not kept: an earned reward runs none of them.
  Sdk().SetFillMode(FillMode::Fill);
  service.RequestAndLoadRewardedAd();
  Seconds(1);
  // This form takes no callbacks and runs one kept from an earlier show. Had a refused show stored
  // its callback, the reward would now run it and fail the test.
  service.ShowRewardedAd();
  Seconds(6);
  EXPECT_THAT(Lines(), testing::Contains("User earned Reward ad reward: 10"));
}

TEST_F(AdsSlotsTest, ASecondShowOfTheSameRewardedAdIsNotReadyAndShowingItUnloadedFailsWithTheSdksMessage) {
  GoogleAdMobController& service = Start();
  for (const RewardedSlot& slot : kRewarded) {
    SCOPED_TRACE(slot.request);
    Request(service, slot);
    Seconds(1);
    Show(service, slot, {}, {});
    // Seven seconds take the ad through its reward and its closing. The slot still holds the ad,
    // but a used one does not count as loaded, so the next show is refused.
    Seconds(7);
    Lines();
    Show(service, slot, {}, {});
    EXPECT_THAT(Lines(), ElementsAre("Rewarded ad is not ready yet."));
  }
  // The form without callbacks hands over whatever the slot holds.
  service.ShowRewardedAd();
  Frames(2);
  EXPECT_THAT(Lines(), ElementsAre(std::string(kRewarded[0].failedToShow) + ads::AdErrors::AlreadyShown().message));
}

TEST_F(AdsSlotsTest, ARewardedLoadFailureIsLoggedWithoutItsError) {
  GoogleAdMobController& service = Start();
  for (const FillMode mode : {FillMode::NoFill, FillMode::Offline}) {
    Sdk().SetFillMode(mode);
    for (const RewardedSlot& slot : kRewarded) {
      Request(service, slot);
      engine.Clock().SetTimeScale(0);
      Seconds(1);
      EXPECT_THAT(Lines(), ElementsAre(slot.request, slot.failedToLoad)) << ads::FillModeName(mode);
      // Unlike an interstitial's failed load, which sets the time scale to 1, a rewarded one must
      // not resume a paused game.
      EXPECT_EQ(engine.Clock().TimeScale(), 0) << "a rewarded failure leaves the pause alone";
      // Back to normal speed, so that each request starts unpaused and its zero is set anew.
      engine.Clock().SetTimeScale(1);
    }
  }
}

// ---- the banner ----------------------------------------------------------------------------

TEST_F(AdsSlotsTest, TheBannerShowsItselfOnceLoadedStaysHiddenAfterHideAndIsReplacedByARequest) {
  GoogleAdMobController& service = Start();
  // Held here so that the old banner can still be asked for its state after the service has
  // replaced it.
  const std::shared_ptr<ads::BannerView> first = service.bannerView;
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsLoaded());
  EXPECT_EQ(first->UnitId(), "unit-banner");
  EXPECT_EQ(first->Position(), ads::AdPosition::Top);
  EXPECT_GT(first->GetHeightInPixels(), 0);
  EXPECT_EQ(Strips(), 1u);
  service.HideBanner();
  service.ShowBanner();
  EXPECT_EQ(Strips(), 0u) << "hidden, and ShowBanner does not bring it back";

  // The old banner is checked before any time passes, so it is destroyed by the request itself and
  // not when the new one has loaded.
  service.RequestBannerAd();
  EXPECT_FALSE(first->IsLoaded()) << "the old banner is destroyed";
  Seconds(1);
  EXPECT_THAT(Lines(), ElementsAre("Requesting Banner ad.", "Banner ad loaded.",
                                   PaidLine("Banner ad received a paid event.")));
  EXPECT_EQ(Strips(), 1u) << "the new banner shows itself";
  const std::shared_ptr<ads::BannerView> second = service.bannerView;
  // The field keeps its object, as with the interstitials, but a destroyed banner stops reporting
  // that it is loaded, where a destroyed interstitial goes on doing so.
  service.DestroyBannerAd();
  EXPECT_EQ(service.bannerView, second);
  EXPECT_FALSE(second->IsLoaded());
}

}  // namespace
}  // namespace rubble::test
