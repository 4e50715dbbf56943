#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdError.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/AdScreenView.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/FillMode.h"
#include "platform/ads/RequestConfiguration.h"

namespace rubble::ads {

class AdSink;
class AppOpenAd;
class BannerView;
class FullScreenAd;

/// The SDK's shared state: the worker and its clock, the fill mode, the configuration, the
/// ads made so far and what is on the screen. The ad objects keep it alive, so an ad that
/// outlives the SDK service is merely silent. One lock guards it all; it is never held while
/// an event is raised or the sink is told.
class AdHub : public std::enable_shared_from_this<AdHub> {
public:
  /// How long an interstitial stays up unless closed; an app-open ad; a rewarded ad's countdown,
  /// and how long it stays up after the reward.
  static constexpr double kInterstitialSeconds = 5;
  static constexpr double kAppOpenSeconds = 4;
  static constexpr double kRewardedCountdownSeconds = 5;
  static constexpr double kAfterRewardSeconds = 1;

  /// `onFailure` hears of an exception escaping an event handler (on the worker).
  explicit AdHub(std::function<void(const std::string&)> onFailure);
  ~AdHub();
  AdHub(const AdHub&) = delete;
  AdHub& operator=(const AdHub&) = delete;

  AdWorker& Worker() { return worker_; }
  /// Stops everything: no event is raised afterwards, calls on the ads do nothing.
  void Shut();

  void SetFillMode(FillMode mode);
  FillMode GetFillMode() const;
  void SetConfiguration(const RequestConfiguration& configuration);
  /// Child-directed treatment: only non-personalised ads are served.
  bool IsNonPersonalised() const;
  void MarkInitialised();
  bool IsInitialised() const;
  /// The screen height banners size themselves to.
  void SetScreenHeight(int height) { screenHeight_.store(height, std::memory_order_relaxed); }
  int ScreenHeight() const { return screenHeight_.load(std::memory_order_relaxed); }
  void SetSink(AdSink* sink);
  /// Tells the sink; call with no lock held.
  void Report(const std::string& action, const char* kind, const std::string& unitId,
              const std::string& detail = {});

  // The full-screen ads.
  void Track(const std::shared_ptr<FullScreenAd>& ad);
  void Load(FullScreenAd& ad);
  bool IsLoaded(const FullScreenAd& ad) const;
  void Show(FullScreenAd& ad);
  void Destroy(FullScreenAd& ad);
  void LoadAppOpen(const std::string& unitId,
                   std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)> onLoaded);

  // The banners.
  void Track(const std::shared_ptr<BannerView>& banner);
  void Load(BannerView& banner);
  void SetHidden(BannerView& banner, bool hidden);
  void Destroy(BannerView& banner);
  bool IsLoaded(const BannerView& banner) const;
  float HeightOf(const BannerView& banner) const;
  /// The height in pixels of the tallest banner strip on the screen at `position`; 0 when none.
  float ShownBannerHeight(AdPosition position) const;

  // The screen.
  void OpenInspector(std::function<void(const AdError*)> onClosedOrFailed);
  /// Takes the overlay off the screen at once; its closed event follows on the worker.
  bool CloseShown();
  bool IsShowingFullScreen() const;
  /// The overlay on the screen, and whether its close button is up.
  OverlayKind ShownKind() const;
  bool IsClosable() const;
  /// Copies what is on the screen into `view` (its memory reused).
  void Snapshot(AdScreenView& view) const;

private:
  struct Overlay {
    OverlayKind kind = OverlayKind::None;
    std::shared_ptr<FullScreenAd> ad;
    unsigned ticket = 0;
    double shownAt = 0;
    bool rewarded = false;
    bool nonPersonalised = false;
    unsigned advertiser = 0;
    std::function<void(const AdError*)> inspectorDone;
  };

  std::shared_ptr<AdHub> Self() { return shared_from_this(); }
  // Takes the overlay off if it is still the one of `ticket`; must hold the lock.
  std::optional<Overlay> TakeOverlayLocked(unsigned ticket);
  // Raises the closed event of an overlay taken off the screen (on the worker).
  void RaiseClosed(Overlay overlay);
  void GrantReward(unsigned ticket);
  void ScheduleTimers(OverlayKind kind, unsigned ticket, double shownAt);
  void FailShow(FullScreenAd& ad, AdError error);

  mutable std::mutex mutex_;
  AdWorker worker_;
  FillMode fillMode_ = FillMode::Fill;
  RequestConfiguration configuration_;
  bool initialised_ = false;
  bool shut_ = false;
  std::atomic<int> screenHeight_{720};
  AdSink* sink_ = nullptr;
  std::vector<std::weak_ptr<FullScreenAd>> ads_;
  std::vector<std::weak_ptr<BannerView>> banners_;
  Overlay overlay_;
  unsigned nextTicket_ = 0;
};

}  // namespace rubble::ads
