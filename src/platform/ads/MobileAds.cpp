/*
 * Fronts the ads SDK for the game: calls go to the shared hub, and callbacks come back on its
 * worker. BeginFrame sets the worker's clock before the frame's calls schedule anything, and
 * EndFrame runs what is due and waits for it. Handlers that need the main thread go through
 * ExecuteInUpdate. Pointer events captured by an overlay arrive here too and are turned into a
 * close.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdHub.h"
#include "platform/ads/AdOverlayLayout.h"
#include "platform/core/GameClock.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Screen.h"

namespace rubble::ads {

MobileAds::MobileAds(const GameClock& clock, MainThreadQueue& mainThread, const Screen& screen,
                     std::function<void(const std::string&)> onFailure)
    : clock_(clock), mainThread_(mainThread), screen_(screen), hub_(std::make_shared<AdHub>(std::move(onFailure))) {
  hub_->SetScreenHeight(screen_.Height());
}

// Ad objects share ownership of the hub and can outlive this one, so the worker is stopped here
// and not left to the hub's last owner. Queued work that captured this pointer therefore cannot
// run later.
MobileAds::~MobileAds() { Shut(); }

// The handlers belong to the game: once it is gone nothing may be raised.
void MobileAds::Shut() { hub_->Shut(); }

void MobileAds::SetiOSAppPauseOnBackground(bool /*pause*/) {}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  hub_->SetConfiguration(configuration);
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  // The plain pointer keeps queued work from owning the hub. The callback may be empty, as it is
  // tested before the call.
  hub_->Worker().ScheduleNow([hub = hub_.get(), onComplete = std::move(onComplete)] {
    hub->MarkInitialised();
    hub->Report("initialized", "sdk", "");
    if (onComplete) onComplete(InitializationStatus{{{"rubble.ads.StandIn", true}}});
  });
}

std::shared_ptr<BannerView> MobileAds::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
  // Held by a shared pointer from the start, as enable_shared_from_this requires, and tracked
  // before the caller can load it.
  auto banner = std::make_shared<BannerView>(hub_, unitId, size, position);
  hub_->Track(banner);
  return banner;
}

std::shared_ptr<InterstitialAd> MobileAds::CreateInterstitial(const std::string& unitId) {
  auto ad = std::make_shared<InterstitialAd>(hub_, unitId);
  hub_->Track(ad);
  return ad;
}

std::shared_ptr<RewardedAd> MobileAds::CreateRewarded(const std::string& unitId) {
  auto ad = std::make_shared<RewardedAd>(hub_, unitId);
  hub_->Track(ad);
  return ad;
}

void MobileAds::LoadAppOpenAd(const std::string& unitId, ScreenOrientation /*orientation*/, const AdRequest& /*request*/,
                              std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)> onLoaded) {
  hub_->LoadAppOpen(unitId, std::move(onLoaded));
}

void MobileAds::OpenAdInspector(std::function<void(const AdError* error)> onClosedOrFailed) {
  hub_->OpenInspector(std::move(onClosedOrFailed));
}

void MobileAds::ExecuteInUpdate(std::function<void()> action) { mainThread_.Post(std::move(action)); }

void MobileAds::SetFillMode(FillMode mode) { hub_->SetFillMode(mode); }
FillMode MobileAds::GetFillMode() const { return hub_->GetFillMode(); }

void MobileAds::NotifyAppState(AppState state) {
  hub_->Worker().ScheduleNow([this, state] {
    hub_->Report("app state", "sdk", "", AppStateName(state));
    AppStateChanged.Raise(state);
  });
}

bool MobileAds::CloseShownAd() { return hub_->CloseShown(); }
bool MobileAds::IsShowingFullScreen() const { return hub_->IsShowingFullScreen(); }
float MobileAds::ShownBannerHeight(AdPosition position) const { return hub_->ShownBannerHeight(position); }
void MobileAds::SetSink(AdSink* sink) { hub_->SetSink(sink); }

void MobileAds::OnCapturedPointer(Phase phase, glm::vec2 position) {
  // Worked out anew for each event, so if the overlay has gone or cannot be closed yet, a release
  // does nothing even after a press on the button.
  const OverlayKind kind = hub_->ShownKind();
  const bool onClose = kind != OverlayKind::None && hub_->IsClosable() &&
                       AdOverlayLayout::For(kind, screen_.Size()).close.Contains(position);
  // Pressing on the button and releasing elsewhere closes nothing, nor does pressing elsewhere and
  // releasing on the button. Phases other than Down and Up leave the flag alone.
  if (phase == Phase::Down) pressedOnClose_ = onClose;
  if (phase != Phase::Up) return;
  // Clicked as a button is: pressed and released over it.
  if (pressedOnClose_ && onClose) CloseShownAd();
  pressedOnClose_ = false;
}

// Work given to ScheduleNow in a frame that begins at 10.0 s is due at 10.0, so it runs once
// EndFrame advances the clock to that time.
void MobileAds::BeginFrame() {
  hub_->SetScreenHeight(screen_.Height());
  hub_->Worker().SetNow(clock_.RealElapsedTime());
}

void MobileAds::EndFrame() { hub_->Worker().AdvanceTo(clock_.RealElapsedTime()); }

}  // namespace rubble::ads
