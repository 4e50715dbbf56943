#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/MobileAds.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// What the ads raised, in order, as "label.event", and whether any of it was raised on the
/// main thread (which would also mean inside the call that caused it: the worker runs only
/// while the main thread waits at the end of a frame).
class AdEventLog {
public:
  void Note(const std::string& line);
  /// The lines since the last call.
  std::vector<std::string> Take();
  bool AnyOnMainThread() const;

private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread::id main_ = std::this_thread::get_id();
  bool onMain_ = false;
};

/// An engine whose ads are watched: every handler attached with Watch writes to `events`,
/// and every test checks at its end that nothing was raised on the main thread.
class AdsTest : public EngineTest {
public:
  AdsTest() : ads(engine.Ads()) {}
  ~AdsTest() override;

  static constexpr double kFrame = 1.0 / 60.0;
  using EngineTest::Frames;
  /// Runs frames covering `seconds` of real time.
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5), kFrame); }

  void Watch(ads::InterstitialAd& ad, const std::string& label);
  void Watch(ads::RewardedAd& ad, const std::string& label);
  void Watch(ads::AppOpenAd& ad, const std::string& label);
  void Watch(ads::BannerView& banner, const std::string& label);
  /// Loads an app-open ad for `unit`; the loaded ad lands in `appOpen`, watched as `label`.
  void LoadAppOpen(const std::string& unit, const std::string& label);

  ads::MobileAds& ads;
  AdEventLog events;
  std::shared_ptr<ads::AppOpenAd> appOpen;
};

}  // namespace rubble::test
