/*
 * Registers the button operations and passes them on to the ad service that is current at the
 * moment of the press.
 */
#include "ads/AdsController.h"

#include <stdexcept>

#include "ads/GoogleAdMobController.h"

namespace rubble::game {

RUBBLE_REGISTER(AdsController, type) {
  type.Op("CallInter", &AdsController::CallInter)
      .Op("CallRewarded", &AdsController::CallRewarded)
      .Op("CallRewardeInter", &AdsController::CallRewardeInter)
      .Op("ShowBanner", &AdsController::ShowBanner)
      .Op("HideBanner", &AdsController::HideBanner);
}

GoogleAdMobController& AdsController::Ads() {
  // Tested on each press, because the service sets THIS in its Awake and clears it in its
  // OnDestroy.
  if (!GoogleAdMobController::THIS)
    throw std::runtime_error("there is no ad service (GoogleAdMobController.THIS is empty)");
  return *GoogleAdMobController::THIS;
}

void AdsController::CallInter() { Ads().ShowInterstitialAd(); }

void AdsController::CallRewarded() { Ads().ShowRewardedAd(); }

void AdsController::CallRewardeInter() { Ads().ShowRewardedInterstitialAd(); }

// Does nothing, so the press succeeds even without a service.
void AdsController::ShowBanner() {}

void AdsController::HideBanner() { Ads().HideBanner(); }

}  // namespace rubble::game
