#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdFormat.h"
#include "platform/ads/AdUnitState.h"
#include "platform/ads/AdValue.h"
#include "platform/ads/Reward.h"

namespace rubble::ads {

class AdHub;

/// What the interstitial, rewarded and app-open ads share: a unit, a state, and showing over
/// the whole window. Each format names its own events; the hub raises them through the hooks.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
  FullScreenAd(std::shared_ptr<AdHub> hub, AdFormat format, std::string unitId);
  virtual ~FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;

  /// The ad unit this ad was made for.
  const std::string& UnitId() const { return unitId_; }
  AdFormat Format() const { return format_; }

  // The hub's side: raised on the worker.
  virtual void RaiseLoaded() {}
  virtual void RaiseFailedToLoad(const AdError&) {}
  virtual void RaiseOpened() = 0;
  virtual void RaiseFailedToShow(const AdError& error) = 0;
  virtual void RaiseImpression() = 0;
  virtual void RaisePaid(const AdValue& value) = 0;
  virtual void RaiseReward(const Reward&) {}
  virtual void RaiseClosed() = 0;

protected:
  /// Starts a load: its result arrives on the worker.
  void StartLoad();
  /// Hands the ad to the screen, or has the worker raise failed-to-show.
  void StartShow();
  /// Takes the ad off the screen and out of every coming event.
  void StartDestroy();
  /// Loaded, and not yet handed to Show.
  bool IsLoadedNow() const;

private:
  friend class AdHub;

  std::shared_ptr<AdHub> hub_;
  AdFormat format_;
  std::string unitId_;
  // Guarded by the hub's lock.
  AdUnitState state_ = AdUnitState::New;
  // Bumped by every load and by destroy, so a result that arrives for an older load is dropped.
  unsigned loadTicket_ = 0;
};

}  // namespace rubble::ads
