/*
 * Turns the events of the ad types into plain text lines that tests can compare in order. Watch
 * attaches handlers that write "label.event" to the shared AdEventLog, and Take hands the lines
 * over and empties the log. The log also remembers whether any line was written on the thread that
 * created it, and the fixture's destructor fails the test if so.
 */
#include "platform/ads/AdsFixture.h"

namespace rubble::test {

// Handlers run on another thread than the test, so the lines and the flag share one lock. Once
// set, the flag stays set; Take doesn't reset it.
void AdEventLog::Note(const std::string& line) {
  std::lock_guard lock(mutex_);
  lines_.push_back(line);
  if (std::this_thread::get_id() == main_) onMain_ = true;
}

std::vector<std::string> AdEventLog::Take() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> taken;
  // Swapping under the lock empties the log in the same step, so no line is lost or returned
  // twice.
  taken.swap(lines_);
  return taken;
}

bool AdEventLog::AnyOnMainThread() const {
  std::lock_guard lock(mutex_);
  return onMain_;
}

// Checked in the destructor so that each test built on the fixture gets it without asking; the log
// is still alive, as members are destroyed after this body.
AdsTest::~AdsTest() { EXPECT_FALSE(events.AnyOnMainThread()) << "an ads event was raised on the main thread"; }

namespace {
std::string Paid(const ads::AdValue& value) {
  return "paid " + value.currencyCode + " " + std::to_string(value.value);
}
}  // namespace

void AdsTest::Watch(ads::InterstitialAd& ad, const std::string& label) {
  // The label is captured by copy because handlers run long after this call returns. They also
  // hold the fixture's address, so it has to outlive the events.
  ad.OnAdLoaded += [this, label] { events.Note(label + ".loaded"); };
  ad.OnAdFailedToLoad += [this, label](const ads::AdError& e) { events.Note(label + ".failed to load: " + e.ToString()); };
  ad.OnAdOpening += [this, label] { events.Note(label + ".opening"); };
  ad.OnAdClosed += [this, label] { events.Note(label + ".closed"); };
  ad.OnAdDidRecordImpression += [this, label] { events.Note(label + ".impression"); };
  ad.OnAdFailedToShow += [this, label](const ads::AdError& e) { events.Note(label + ".failed to show: " + e.message); };
  ad.OnPaidEvent += [this, label](const ads::AdValue& v) { events.Note(label + "." + Paid(v)); };
}

void AdsTest::Watch(ads::RewardedAd& ad, const std::string& label) {
  ad.OnAdLoaded += [this, label] { events.Note(label + ".loaded"); };
  ad.OnAdFailedToLoad += [this, label](const ads::AdError& e) { events.Note(label + ".failed to load: " + e.ToString()); };
  ad.OnAdOpening += [this, label] { events.Note(label + ".opening"); };
  ad.OnAdFailedToShow += [this, label](const ads::AdError& e) { events.Note(label + ".failed to show: " + e.message); };
  ad.OnAdClosed += [this, label] { events.Note(label + ".closed"); };
  ad.OnUserEarnedReward += [this, label](const ads::Reward& r) {
    // The cast drops any fraction, so an amount of 10.0 is written as "10".
    events.Note(label + ".reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
  };
  ad.OnAdDidRecordImpression += [this, label] { events.Note(label + ".impression"); };
  ad.OnPaidEvent += [this, label](const ads::AdValue& v) { events.Note(label + "." + Paid(v)); };
}

// App-open ads name their events differently; they are written with the same words as the other
// kinds. Loading has no handler here, since LoadAppOpen notes it from its callback.
void AdsTest::Watch(ads::AppOpenAd& ad, const std::string& label) {
  ad.OnAdDidDismissFullScreenContent += [this, label] { events.Note(label + ".closed"); };
  ad.OnAdFailedToPresentFullScreenContent += [this, label](const ads::AdError& e) {
    events.Note(label + ".failed to show: " + e.message);
  };
  ad.OnAdDidPresentFullScreenContent += [this, label] { events.Note(label + ".opening"); };
  ad.OnAdDidRecordImpression += [this, label] { events.Note(label + ".impression"); };
  ad.OnPaidEvent += [this, label](const ads::AdValue& v) { events.Note(label + "." + Paid(v)); };
}

void AdsTest::Watch(ads::BannerView& banner, const std::string& label) {
  banner.OnBannerAdLoaded += [this, label] { events.Note(label + ".loaded"); };
  banner.OnBannerAdLoadFailed += [this, label](const ads::AdError& e) {
    events.Note(label + ".failed to load: " + e.ToString());
  };
  banner.OnAdPaid += [this, label](const ads::AdValue& v) { events.Note(label + "." + Paid(v)); };
}

void AdsTest::LoadAppOpen(const std::string& unit, const std::string& label) {
  ads.LoadAppOpenAd(unit, ads::ScreenOrientation::Portrait, {}, [this, label](std::shared_ptr<ads::AppOpenAd> ad,
                                                                              const ads::AdError* error) {
    // On failure only the line is written and `appOpen` keeps what it held.
    if (error) {
      events.Note(label + ".failed to load: " + error->ToString());
      return;
    }
    events.Note(label + ".loaded");
    // Watched before the move, which leaves `ad` empty. Until this callback has run there is no
    // new ad in `appOpen`, so a test must run frames first.
    Watch(*ad, label);
    appOpen = std::move(ad);
  });
}

}  // namespace rubble::test
