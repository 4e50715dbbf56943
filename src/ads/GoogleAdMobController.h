#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/ads/MobileAds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/CallbackBoundary.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {
class Text;
}

namespace rubble::game {

/// The game's one ad service. Its first instance publishes itself in THIS and survives scene
/// loads; it starts the ads SDK once, builds every ad request, writes every ad event to the
/// debug log, and owns the slots (a banner at the top, the main, D2, R and R2 interstitials,
/// the primary and secondary rewarded ads) and the app-open ad, shown when the app comes back
/// to the foreground.
///
/// The SDK raises its events on a thread of its own. Every handler here hands its whole work,
/// its log line included, to the main thread for the next frame, so the log follows the order
/// of the events and the game's state (time scale, reloads, reward callbacks, the app-open ad)
/// is only ever touched on the main thread. Work that arrives after the service is gone is
/// dropped.
///
/// Its object belongs to the consent scene and is switched on only once the player has given
/// consent, so that the SDK never starts and no ad is asked for before that.
class GoogleAdMobController final : public Behaviour {
  RUBBLE_COMPONENT(GoogleAdMobController)
public:
  /// The device's local date-time, which the app-open ad's expiry is measured on.
  using LocalTime = std::chrono::system_clock::time_point;

  /// Set-up: starts the SDK for the first instance; a later one removes its own object.
  void Awake() override;
  /// Lets go of THIS when this is the instance it names.
  void OnDestroy() override;

  /// The one ad service; empty until the first set-up, and again once its object is gone.
  static inline GoogleAdMobController* THIS = nullptr;

  /// Ad unit of the banner slot.
  std::string BannerID;
  /// Ad unit of the main interstitial slot.
  std::string InterstialID;
  /// Ad unit of the D2 interstitial slot.
  std::string InterstialD2ID;
  /// Ad unit of the R interstitial slot.
  std::string IntH;
  /// Ad unit of the R2 interstitial slot.
  std::string IntH2;
  /// Ad unit of the primary rewarded slot.
  std::string rewadedVideoID;
  /// Ad unit of the secondary rewarded slot.
  std::string rewardedvideoHID;
  /// Ad unit of the app-open ad.
  std::string OpenAppID;

  /// The primary rewarded slot; holds an ad from its first request on.
  std::shared_ptr<ads::RewardedAd> rewardedAd;
  /// The secondary rewarded slot; holds an ad from its first request on.
  std::shared_ptr<ads::RewardedAd> rewardedAD_Secondary;

  /// How long a loaded app-open ad may still be shown.
  const std::chrono::hours APPOPEN_TIMEOUT{4};
  /// From this moment on, the loaded app-open ad is no longer shown.
  LocalTime appOpenExpireTime{};

private:
  std::shared_ptr<ads::AppOpenAd> appOpenAd;  // the loaded app-open ad, until shown

public:
  /// The banner slot.
  std::shared_ptr<ads::BannerView> bannerView;
  /// The main interstitial slot.
  std::shared_ptr<ads::InterstitialAd> interstitialAd;
  /// The D2 interstitial slot.
  std::shared_ptr<ads::InterstitialAd> interstitialD2Ad;
  /// The R interstitial slot.
  std::shared_ptr<ads::InterstitialAd> rinterstitialAd;
  /// The R2 interstitial slot.
  std::shared_ptr<ads::InterstitialAd> r2interstitialAd;

private:
  float deltaTime = 0;  // kept with the service's fields; nothing reads it
  bool isShowingAppOpenAd = false;  // from handing the app-open ad to the SDK until it goes

public:
  /// Kept for a frame-rate meter; nothing reads it.
  bool showFpsMeter = true;
  /// Kept for a status display; nothing writes it.
  Ref<Text> statusText;

private:
  std::function<void()> rewardedAdComplete;        // run when the primary reward is earned
  std::function<void()> secondaryRewardCompleted;  // run when the secondary reward is earned

public:
  /// Whether the loaded app-open ad may be shown now: one is loaded, none is on screen, and
  /// its expiry has not come.
  bool IsAppOpenAdAvailable() const;
  /// The SDK's app-state notifier: a return to the foreground shows the app-open ad, or asks
  /// for one when none can be shown.
  void OnAppStateChanged(ads::AppState state);
  /// Shows the loaded app-open ad, or asks for a new one when it cannot be shown.
  void ShowAppOpenAd();
  /// Asks the SDK for an app-open ad; the field keeps its ad until a new one loads.
  void RequestAndLoadAppOpenAd();
  /// Opens the SDK's ad inspector.
  void OpenAdInspector();

  /// Asks for a new banner, replacing the old one; it shows itself once loaded.
  void RequestBannerAd();
  /// Kept for buttons; a hidden banner stays hidden until the next request.
  void ShowBanner();
  /// Hides the banner, if one was asked for.
  void HideBanner();
  /// Destroys the banner, if one was asked for; the object stays in its field.
  void DestroyBannerAd();

  /// Asks for a new ad in each interstitial slot, destroying the slot's old one.
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadD2InterstitialAd();
  void RequestAndLoadRInterstitialAd();
  void RequestAndLoadR2InterstitialAd();
  /// Shows the main interstitial when loaded; otherwise shows the R ad if that one is loaded,
  /// and asks for a new main ad.
  void ShowInterstitialAd();
  /// Shows the D2 interstitial when loaded, otherwise asks for one.
  void ShowD2InterstitialAd();
  /// Shows the R interstitial when loaded.
  void ShowRInterstitialAd();
  /// Hands the R interstitial to the SDK whenever the slot holds one, loaded or not.
  void ShowRewardedInterstitialAd();
  /// Shows the R2 interstitial when loaded, otherwise asks for one.
  void ShowR2InterstitialAd();
  /// Destroy each interstitial slot's ad, if it has one; the object stays in its field.
  void DestroyInterstitialAd();
  void DestroyD2InterstitialAd();
  void DestroyRInterstitialAd();
  void DestroyR2InterstitialAd();

  /// Asks for a new primary rewarded ad; the old one is simply replaced.
  void RequestAndLoadRewardedAd();
  /// Asks for a new secondary rewarded ad; the old one is simply replaced.
  void RequestAndLoadRewardedAd_Secondary();
  /// Shows the primary rewarded ad when loaded, and runs `completeCallBack` (on the main thread)
  /// when the player earns its reward; otherwise runs `notRewardeAvailable_call` at once.
  void ShowRewardedAd(std::function<void()> completeCallBack, std::function<void()> notRewardeAvailable_call);
  /// Hands the primary rewarded ad to the SDK whenever the slot holds one; an earned reward
  /// runs the callback the last show with callbacks left.
  void ShowRewardedAd();
  /// The secondary slot's ShowRewardedAd with callbacks.
  void showSecondaryRewardedAD(std::function<void()> completeCallBack,
                               std::function<void()> notRewardeAvailable_call);

  /// Replaces the device's local clock (tests); an empty one restores the system clock.
  void SetLocalClock(std::function<LocalTime()> clock) { localClock_ = std::move(clock); }

private:
  enum class Interstitial { Main, D2, R, R2 };
  enum class Rewarded { Primary, Secondary };

  void HandleInitCompleteAction(const ads::InitializationStatus& initstatus);
  ads::AdRequest CreateAdRequest() const;
  void PrintStatus(std::string_view message);
  void OnAppOpenAdLoad(std::shared_ptr<ads::AppOpenAd> ad, const ads::AdError* error);

  std::shared_ptr<ads::InterstitialAd>& Slot(Interstitial slot);
  std::shared_ptr<ads::RewardedAd>& Slot(Rewarded slot);
  void RequestInterstitial(Interstitial slot);
  void RequestRewarded(Rewarded slot);
  void ShowRewarded(Rewarded slot, std::function<void()> completeCallBack,
                    std::function<void()> notRewardeAvailable_call);
  // What an interstitial slot does after its ad closed, and when its ad failed to show.
  void AfterInterstitialClosed(Interstitial slot);
  void InterstitialFailedToShow(Interstitial slot);
  // An interstitial that closes or never shows must not leave the game paused or slowed.
  void ResetTimeScale();
  // The paid-event line of every slot.
  void PrintPaid(std::string_view paidText, const ads::AdValue& value);
  LocalTime LocalNow() const;
  // Takes the ad identifiers, the test device and the request keyword from the settings.
  void ReadSettings();

  /// Makes an SDK event handler that hands `body(service, args...)` to the main thread for the
  /// next frame, where it runs only if the service still exists, at the engine's usual callback
  /// boundary. The handler itself touches nothing of the service, so the SDK may raise it at
  /// any time on any thread.
  template <class... Args, class Body>
  std::function<void(Args...)> OnMainThread(std::string_view name, Body body) {
    return [alive = std::weak_ptr<const bool>(alive_), sdk = sdk_, self = this, name, body](Args... args) {
      sdk->ExecuteInUpdate([alive, self, name, body, values = std::make_tuple(std::decay_t<Args>(args)...)] {
        if (alive.expired()) return;
        RunGuarded(*self, name, [&] {
          std::apply([&](const auto&... held) { body(*self, held...); }, values);
        });
      });
    };
  }

  ads::MobileAds* sdk_ = nullptr;
  std::shared_ptr<const bool> alive_;  // handlers hold it weakly; gone with the service
  std::string testDeviceId_;
  std::string requestKeyword_;
  std::function<LocalTime()> localClock_;
};

}  // namespace rubble::game
