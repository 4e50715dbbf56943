#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/FullScreenAd.h"

namespace rubble::ads {

/// A full-screen card shown when the app comes back ("Continue to app"); it closes itself
/// after 4 s. Loaded through MobileAds::LoadAppOpenAd, which hands it over loaded; every event
/// is raised on the SDK's worker.
class AppOpenAd final : public FullScreenAd {
public:
  AppOpenAd(std::shared_ptr<AdHub> hub, std::string unitId);

  /// Puts the ad on screen (presented, impression, paid, later dismissed), or raises
  /// OnAdFailedToPresentFullScreenContent when it was shown already or another full-screen ad
  /// is on screen.
  void Show();
  /// Takes the ad off the screen if it is there; no event of it is raised afterwards.
  void Destroy();

  AdEvent<> OnAdDidDismissFullScreenContent;
  AdEvent<const AdError&> OnAdFailedToPresentFullScreenContent;
  AdEvent<> OnAdDidPresentFullScreenContent;
  AdEvent<> OnAdDidRecordImpression;
  AdEvent<const AdValue&> OnPaidEvent;

  void RaiseOpened() override { OnAdDidPresentFullScreenContent.Raise(); }
  void RaiseFailedToShow(const AdError& error) override { OnAdFailedToPresentFullScreenContent.Raise(error); }
  void RaiseImpression() override { OnAdDidRecordImpression.Raise(); }
  void RaisePaid(const AdValue& value) override { OnPaidEvent.Raise(value); }
  void RaiseClosed() override { OnAdDidDismissFullScreenContent.Raise(); }
};

}  // namespace rubble::ads
