#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/FullScreenAd.h"

namespace rubble::ads {

/// A full-screen ad with a 5 s countdown, then its reward ("coins", 10) and a close button; it
/// closes itself 1 s after the reward. Closed before the countdown ran out, it grants nothing.
/// Made by MobileAds::CreateRewarded; every event is raised on the SDK's worker.
class RewardedAd final : public FullScreenAd {
public:
  RewardedAd(std::shared_ptr<AdHub> hub, std::string unitId);

  /// Asks for an ad: OnAdLoaded or OnAdFailedToLoad follows after the network's latency.
  void LoadAd(const AdRequest& request);
  /// True from its loaded event until it is handed to Show or destroyed.
  bool IsLoaded() const;
  /// Puts the ad on screen, or raises OnAdFailedToShow when it is not loaded or another
  /// full-screen ad is on screen.
  void Show();
  /// Takes the ad off the screen if it is there; it is no longer loaded, and no event of it
  /// is raised afterwards but the failed-to-show of a later Show.
  void Destroy();

  AdEvent<> OnAdLoaded;
  AdEvent<const AdError&> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<const AdError&> OnAdFailedToShow;
  AdEvent<> OnAdClosed;
  AdEvent<const Reward&> OnUserEarnedReward;
  AdEvent<> OnAdDidRecordImpression;
  AdEvent<const AdValue&> OnPaidEvent;

  void RaiseLoaded() override { OnAdLoaded.Raise(); }
  void RaiseFailedToLoad(const AdError& error) override { OnAdFailedToLoad.Raise(error); }
  void RaiseOpened() override { OnAdOpening.Raise(); }
  void RaiseFailedToShow(const AdError& error) override { OnAdFailedToShow.Raise(error); }
  void RaiseImpression() override { OnAdDidRecordImpression.Raise(); }
  void RaisePaid(const AdValue& value) override { OnPaidEvent.Raise(value); }
  void RaiseReward(const Reward& reward) override { OnUserEarnedReward.Raise(reward); }
  void RaiseClosed() override { OnAdClosed.Raise(); }
};

}  // namespace rubble::ads
