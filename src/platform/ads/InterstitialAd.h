#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/FullScreenAd.h"

namespace rubble::ads {

/// A full-screen ad with a close button that closes itself after 5 s. Made by
/// MobileAds::CreateInterstitial; every event is raised on the SDK's worker.
class InterstitialAd final : public FullScreenAd {
public:
  InterstitialAd(std::shared_ptr<AdHub> hub, std::string unitId);

  /// Asks for an ad: OnAdLoaded or OnAdFailedToLoad follows after the network's latency.
  void LoadAd(const AdRequest& request);
  /// True from its loaded event until it is handed to Show or destroyed.
  bool IsLoaded() const;
  /// Puts the ad on screen (opening, impression, paid, later closed), or raises
  /// OnAdFailedToShow when it is not loaded or another full-screen ad is on screen.
  void Show();
  /// Takes the ad off the screen if it is there; it is no longer loaded, and no event of it
  /// is raised afterwards but the failed-to-show of a later Show.
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdDidRecordImpression;
  AdEvent<const AdError&> OnAdFailedToShow;
  AdEvent<const AdValue&> OnPaidEvent;

  void RaiseLoaded() override { OnAdLoaded.Raise(); }
  void RaiseFailedToLoad(const AdError& error) override { OnAdFailedToLoad.Raise(error); }
  void RaiseOpened() override { OnAdOpening.Raise(); }
  void RaiseFailedToShow(const AdError& error) override { OnAdFailedToShow.Raise(error); }
  void RaiseImpression() override { OnAdDidRecordImpression.Raise(); }
  void RaisePaid(const AdValue& value) override { OnPaidEvent.Raise(value); }
  void RaiseClosed() override { OnAdClosed.Raise(); }
};

}  // namespace rubble::ads
