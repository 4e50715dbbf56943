#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdError.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/AdUnitState.h"
#include "platform/ads/AdValue.h"

namespace rubble::ads {

class AdHub;

/// A strip across the top (or bottom) of the screen that shows itself once loaded. Made by
/// MobileAds::CreateBanner; every event is raised on the SDK's worker.
class BannerView final : public std::enable_shared_from_this<BannerView> {
public:
  BannerView(std::shared_ptr<AdHub> hub, std::string unitId, AdSize size, AdPosition position);
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  /// Asks for an ad: OnBannerAdLoaded (and the strip shows, unless hidden) or
  /// OnBannerAdLoadFailed follows after the network's latency.
  void LoadAd(const AdRequest& request);
  /// Shows the strip again after Hide (once loaded).
  void Show();
  /// Takes the strip off the screen; it stays loaded.
  void Hide();
  /// Takes the strip away for good; no event of it is raised afterwards.
  void Destroy();
  /// Has loaded an ad (and was not destroyed since).
  bool IsLoaded() const;
  /// The strip's height on this screen, in pixels; 0 until loaded.
  float GetHeightInPixels() const;

  const std::string& UnitId() const { return unitId_; }
  AdPosition Position() const { return position_; }

  AdEvent<> OnBannerAdLoaded;
  AdEvent<const AdError&> OnBannerAdLoadFailed;
  /// The player opened the advertiser's page by tapping the strip.
  AdEvent<> OnAdFullScreenContentOpened;
  /// The advertiser's page was closed again.
  AdEvent<> OnAdFullScreenContentClosed;
  AdEvent<const AdValue&> OnAdPaid;

private:
  friend class AdHub;

  std::shared_ptr<AdHub> hub_;
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  // Guarded by the hub's lock.
  AdUnitState state_ = AdUnitState::New;
  bool hidden_ = false;
  unsigned loadTicket_ = 0;
};

}  // namespace rubble::ads
