#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdPosition.h"
#include "platform/ads/AdRequest.h"
#include "platform/ads/AdSize.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/AppState.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FillMode.h"
#include "platform/ads/InitializationStatus.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RequestConfiguration.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/EngineService.h"
#include "platform/input/PointerCapture.h"

namespace rubble {
class GameClock;
class MainThreadQueue;
class Screen;
}  // namespace rubble

namespace rubble::ads {

class AdHub;
class AdSink;

/// The mobile ads SDK, simulated: components reach it with Service<ads::MobileAds>().
///
/// Its clock is the engine's unscaled frame time. Loads, shows and timers are scheduled on it
/// and every event is raised on the SDK's own worker thread, never inside the call that caused
/// it: at the end of each frame the main thread hands the worker the new time and waits until
/// the events now due have been raised, so runs are deterministic. A frame with nothing due
/// neither wakes the worker nor allocates.
///
/// While a full-screen ad is up it captures the pointer: the game and its UI get no pointer
/// event, and a press and release on the overlay's close button closes it.
class MobileAds final : public EngineService, public PointerCapture {
public:
  /// Its clock is `clock`'s unscaled time; ExecuteInUpdate posts to `mainThread`; banners size
  /// themselves to `screen`; `onFailure` hears of an exception escaping an event handler.
  MobileAds(const GameClock& clock, MainThreadQueue& mainThread, const Screen& screen,
            std::function<void(const std::string&)> onFailure = {});
  ~MobileAds() override;
  MobileAds(const MobileAds&) = delete;
  MobileAds& operator=(const MobileAds&) = delete;

  /// Kept for the game's set-up; it has an effect on iOS only.
  void SetiOSAppPauseOnBackground(bool pause);
  /// Applies to every later request; ChildDirected::True serves non-personalised ads only.
  void SetRequestConfiguration(const RequestConfiguration& configuration);
  /// Starts the SDK; `onComplete` runs on the worker.
  void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId);
  std::shared_ptr<RewardedAd> CreateRewarded(const std::string& unitId);
  /// Loads an app-open ad; `onLoaded` runs on the worker with the loaded ad or with the error.
  void LoadAppOpenAd(const std::string& unitId, ScreenOrientation orientation, const AdRequest& request,
                     std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)> onLoaded);
  /// Opens the overlay listing every ad unit and its state; `onClosedOrFailed` runs on the
  /// worker when it is closed (no error), or with an error when it cannot open (the SDK is
  /// not initialised, or another full-screen ad is on screen).
  void OpenAdInspector(std::function<void(const AdError* error)> onClosedOrFailed);
  /// The app-state notifier: raised on the worker after each NotifyAppState.
  AdEvent<AppState> AppStateChanged;
  /// The run-on-next-frame executor: `action` runs on the main thread at the start of the next frame.
  void ExecuteInUpdate(std::function<void()> action);

  // The engine's side: the app layer, the runner and tests.
  void SetFillMode(FillMode mode);
  FillMode GetFillMode() const;
  /// The window's focus and minimising, the mobile lifecycle, the runner's `app`.
  void NotifyAppState(AppState state);
  /// Closes the full-screen ad (or the inspector) on screen, as its close button does; false
  /// when none is shown.
  bool CloseShownAd();
  /// Whether a full-screen overlay is on screen (it takes every pointer event).
  bool IsShowingFullScreen() const;
  /// The height in pixels of the banner strip on the screen at `position` (0 when none), so a
  /// game's interface can make room for it.
  float ShownBannerHeight(AdPosition position) const;
  /// Tells `sink` (not owned; nullptr: no one) of every action of the SDK, on the thread it happens on.
  void SetSink(AdSink* sink);
  /// Stops the worker and drops what was scheduled: nothing is raised afterwards (the engine
  /// calls it once the game's objects are gone).
  void Shut();
  /// The state shared with the ad objects and the overlays.
  AdHub& Hub() { return *hub_; }
  const AdHub& Hub() const { return *hub_; }

  /// Frame step 1: the clock's new time for what is scheduled during the frame.
  void BeginFrame() override;
  /// End of the frame: hands the worker the time and waits for the events now due.
  void EndFrame() override;

  bool IsCapturing() const override { return IsShowingFullScreen(); }
  void OnCapturedPointer(Phase phase, glm::vec2 position) override;

private:
  const GameClock& clock_;
  MainThreadQueue& mainThread_;
  const Screen& screen_;
  std::shared_ptr<AdHub> hub_;
  // A press on the close button is down (main thread only).
  bool pressedOnClose_ = false;
};

}  // namespace rubble::ads
