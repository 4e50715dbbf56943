#pragma once

#include <memory>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::ads {

/// The ads stand-in's demo: a component whose operations load and show each format, so a
/// script (`call PATH AdsDemo.ShowInterstitial`) can put every overlay on the screen without
/// the game. Each operation acts at once; the SDK's answers come as usual, later.
class AdsDemo final : public Component {
  RUBBLE_COMPONENT(AdsDemo)
public:
  /// Initialises the SDK and loads a banner, an interstitial, a rewarded ad and an app-open ad.
  void LoadAll();
  void ShowInterstitial();
  void ShowRewarded();
  void ShowAppOpen();
  void OpenInspector();
  /// Configures child-directed treatment: only non-personalised ads from the next show on.
  void ServeNonPersonalised();

  /// Whether the app-open ad has been handed over loaded (a run-time state, for dumps).
  bool appOpenLoaded = false;

private:
  template <class Ad>
  void ShowOrSay(const std::shared_ptr<Ad>& ad, const char* what);

  std::shared_ptr<BannerView> banner_;
  std::shared_ptr<InterstitialAd> interstitial_;
  std::shared_ptr<RewardedAd> rewarded_;
  std::shared_ptr<AppOpenAd> appOpen_;
};

}  // namespace rubble::ads
