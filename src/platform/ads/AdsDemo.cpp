/*
 * Drives the ads SDK from named operations, so that a script can load and show each ad format.
 * LoadAll creates the ad objects and keeps them in members that the Show operations then use, so
 * it has to run first. The app-open ad takes a longer path: its callback runs on the SDK's worker
 * and posts the ad to the main thread, where the members are written.
 */
#include "platform/ads/AdsDemo.h"

#include "platform/core/DebugLog.h"
#include "platform/core/Ref.h"

namespace rubble::ads {

RUBBLE_REGISTER(AdsDemo, type) {
  type.Field("appOpenLoaded", &AdsDemo::appOpenLoaded, FieldUse::Runtime)
      .Op("LoadAll", &AdsDemo::LoadAll)
      .Op("ShowInterstitial", &AdsDemo::ShowInterstitial)
      .Op("ShowRewarded", &AdsDemo::ShowRewarded)
      .Op("ShowAppOpen", &AdsDemo::ShowAppOpen)
      .Op("OpenInspector", &AdsDemo::OpenInspector)
      .Op("ServeNonPersonalised", &AdsDemo::ServeNonPersonalised);
}

void AdsDemo::LoadAll() {
  MobileAds& ads = Service<MobileAds>();
  ads.Initialize({});
  // On a repeated LoadAll the earlier strip is taken away, and its events end, before its
  // replacement is made.
  if (banner_) banner_->Destroy();
  banner_ = ads.CreateBanner("demo-banner", AdSize::SmartBanner(), AdPosition::Top);
  banner_->LoadAd({});
  interstitial_ = ads.CreateInterstitial("demo-interstitial");
  interstitial_->LoadAd({});
  rewarded_ = ads.CreateRewarded("demo-rewarded");
  rewarded_->LoadAd({});
  // Handed over on the worker: it is taken on the main thread, at the next frame.
  ads.LoadAppOpenAd("demo-app-open", ScreenOrientation::Portrait, {},
                    [self = Ref<AdsDemo>(this), &ads](std::shared_ptr<AppOpenAd> ad, const AdError*) {
                      if (!ad) return;
                      // The demo may be gone by the next frame.
                      ads.ExecuteInUpdate([self, ad] {
                        if (!self) return;
                        self->appOpen_ = ad;
                        self->appOpenLoaded = true;
                      });
                    });
}

template <class Ad>
void AdsDemo::ShowOrSay(const std::shared_ptr<Ad>& ad, const char* what) {
  // Only a missing object is reported here; an interstitial that exists but has not loaded answers
  // Show with its own failed-to-show event.
  if (ad) ad->Show();
  else Log().Error(std::string("AdsDemo: no ") + what + " to show (LoadAll first)");
}

void AdsDemo::ShowInterstitial() { ShowOrSay(interstitial_, "interstitial"); }
void AdsDemo::ShowRewarded() { ShowOrSay(rewarded_, "rewarded ad"); }
void AdsDemo::ShowAppOpen() { ShowOrSay(appOpen_, "loaded app-open ad"); }
void AdsDemo::OpenInspector() { Service<MobileAds>().OpenAdInspector({}); }

void AdsDemo::ServeNonPersonalised() {
  Service<MobileAds>().SetRequestConfiguration({ChildDirected::True, {}});
}

}  // namespace rubble::ads
