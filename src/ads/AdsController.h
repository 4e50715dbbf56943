#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

class GoogleAdMobController;

/// Operations for buttons, each passed on to the ad service GoogleAdMobController::THIS. With
/// no ad service the press fails as an empty reference does, and nothing else happens.
class AdsController final : public Behaviour {
  RUBBLE_COMPONENT(AdsController)
public:
  /// Shows the main interstitial, or asks for one.
  void CallInter();
  /// Shows the primary rewarded ad without callbacks of its own.
  void CallRewarded();
  /// Shows the R interstitial, loaded or not.
  void CallRewardeInter();
  /// Kept for a button; a hidden banner stays hidden.
  void ShowBanner();
  /// Hides the service's banner, if it has one.
  void HideBanner();

private:
  // The service, or an exception the engine reports when there is none.
  static GoogleAdMobController& Ads();
};

}  // namespace rubble::game
