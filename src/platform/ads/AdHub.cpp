/*
 * Simulates an ad network and its screen: a load, show or close changes state under mutex_ and
 * queues a task on worker_, which raises the events later with the lock released. A load's outcome
 * is drawn from the fill mode when it is requested. A successful show fills the single overlay_,
 * whose timers grant the reward and close it. Tickets let a queued task notice that a newer load,
 * a close or a destroy has overtaken it. Show needs an ad that has finished loading, and after
 * Shut new requests are ignored.
 */
#include "platform/ads/AdHub.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdErrors.h"
#include "platform/ads/AdSink.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/FullScreenAd.h"

namespace rubble::ads {

namespace {

// What an impression earns, in micros of a dollar; a non-personalised one earns half.
int64_t PaidMicros(AdFormat format, bool nonPersonalised) {
  int64_t micros = 0;
  switch (format) {
    case AdFormat::Banner: micros = 1200; break;
    case AdFormat::Interstitial: micros = 8500; break;
    case AdFormat::Rewarded: micros = 21000; break;
    case AdFormat::AppOpen: micros = 6400; break;
  }
  // Integer division, exact for these amounts: a non-personalised banner earns 1200 / 2 = 600
  // micros, which is 0.0006 dollars.
  return nonPersonalised ? micros / 2 : micros;
}

AdValue PaidValue(AdFormat format, bool nonPersonalised) {
  return AdValue{"USD", PaidMicros(format, nonPersonalised), 1};
}

// The made-up advertiser an ad unit shows: the same one every time for a unit.
unsigned AdvertiserOf(const std::string& unitId) {
  // FNV-1a over the bytes of the unit id, wrapping at 32 bits. The cast keeps a negative char from
  // sign-extending into the high bits, so the result does not depend on whether char is signed.
  unsigned hash = 2166136261u;
  for (char c : unitId) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Folded, so the low bits that pick the advertiser depend on every character.
  hash ^= hash >> 15;
  hash *= 2246822519u;
  return hash ^ (hash >> 13);
}

OverlayKind OverlayOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return OverlayKind::Interstitial;
    case AdFormat::Rewarded: return OverlayKind::Rewarded;
    case AdFormat::AppOpen: return OverlayKind::AppOpen;
    case AdFormat::Banner: break;
  }
  return OverlayKind::None;
}

// Drops the entries whose object is gone and keeps the order of the rest. It runs before each
// insertion, so dead ads do not pile up in the lists.
template <class T>
void Prune(std::vector<std::weak_ptr<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const std::weak_ptr<T>& each) { return each.expired(); }),
             list.end());
}

}  // namespace

AdHub::AdHub(std::function<void(const std::string&)> onFailure)
    : worker_([onFailure = std::move(onFailure)](const char* what) {
        if (onFailure) onFailure(std::string("Exception in an ads event handler: ") + what);
      }) {}

AdHub::~AdHub() { Shut(); }

// Setting shut_ under the lock turns later loads and shows into no-ops. The worker is stopped with
// the lock released, because its tasks take mutex_ themselves and one may be running. The overlay
// is moved into a local, so its ad and inspector callback are let go after the worker has stopped;
// no closed event is raised for it.
void AdHub::Shut() {
  Overlay overlay;
  {
    std::lock_guard lock(mutex_);
    shut_ = true;
    overlay = std::move(overlay_);
    overlay_ = Overlay{};
  }
  worker_.Stop();
}

// Affects loads requested from now on; one already queued keeps the outcome it was given.
void AdHub::SetFillMode(FillMode mode) {
  std::lock_guard lock(mutex_);
  fillMode_ = mode;
}

FillMode AdHub::GetFillMode() const {
  std::lock_guard lock(mutex_);
  return fillMode_;
}

// An ad already on the screen keeps the personalisation it was shown with, while banners follow
// the new setting at the next Snapshot.
void AdHub::SetConfiguration(const RequestConfiguration& configuration) {
  std::lock_guard lock(mutex_);
  configuration_ = configuration;
}

bool AdHub::IsNonPersonalised() const {
  std::lock_guard lock(mutex_);
  return configuration_.tagForChildDirectedTreatment == ChildDirected::True;
}

void AdHub::MarkInitialised() {
  std::lock_guard lock(mutex_);
  initialised_ = true;
}

bool AdHub::IsInitialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

// The hub does not own the sink. Report calls it after releasing the lock, so clearing it here
// does not wait for a call in progress.
void AdHub::SetSink(AdSink* sink) {
  std::lock_guard lock(mutex_);
  sink_ = sink;
}

// Takes mutex_ itself, so callers release it first; the sink is called outside it and may call
// back into the hub.
void AdHub::Report(const std::string& action, const char* kind, const std::string& unitId, const std::string& detail) {
  AdSink* sink = nullptr;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  if (sink) sink->OnAdAction(action, kind, unitId, detail);
}

// ---- full-screen ads --------------------------------------------------------------------

void AdHub::Track(const std::shared_ptr<FullScreenAd>& ad) {
  std::lock_guard lock(mutex_);
  Prune(ads_);
  ads_.push_back(ad);
}

// The ad must be owned by a shared_ptr, or shared_from_this throws. The queued task holds that
// reference, so the ad lives at least until its outcome is delivered.
void AdHub::Load(FullScreenAd& ad) {
  std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
  std::lock_guard lock(mutex_);
  if (shut_ || ad.state_ == AdUnitState::Destroyed) return;
  ad.state_ = AdUnitState::Loading;
  // If a first Load takes ticket 4 and a second takes 5 before the first completes, the first task
  // finds 4 != 5 and returns, so only the second raises an event.
  const unsigned ticket = ++ad.loadTicket_;
  const LoadOutcome outcome = OutcomeOf(fillMode_);
  worker_.Schedule(worker_.Now() + outcome.latency, [this, self, ticket, error = outcome.error] {
    {
      std::lock_guard inner(mutex_);
      // A newer load, or a destroy, has overtaken this one.
      if (self->loadTicket_ != ticket || self->state_ != AdUnitState::Loading) return;
      self->state_ = error ? AdUnitState::FailedToLoad : AdUnitState::Loaded;
    }
    // The new state is already visible when the handlers run, and the lock is free, so a loaded
    // handler can call Show directly.
    if (error) {
      Report("failed to load", AdFormatName(self->Format()), self->UnitId(), error->message);
      self->RaiseFailedToLoad(*error);
    } else {
      Report("loaded", AdFormatName(self->Format()), self->UnitId());
      self->RaiseLoaded();
    }
  });
}

bool AdHub::IsLoaded(const FullScreenAd& ad) const {
  std::lock_guard lock(mutex_);
  return ad.state_ == AdUnitState::Loaded;
}

// Called with mutex_ held, so it only queues the report and the event. It leaves the ad's state
// alone: an ad refused as not ready can still finish loading and be shown later.
void AdHub::FailShow(FullScreenAd& ad, AdError error) {
  std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
  worker_.ScheduleNow([this, self, error = std::move(error)] {
    Report("failed to show", AdFormatName(self->Format()), self->UnitId(), error.message);
    self->RaiseFailedToShow(error);
  });
}

void AdHub::Show(FullScreenAd& ad) {
  std::shared_ptr<FullScreenAd> self = ad.shared_from_this();
  std::lock_guard lock(mutex_);
  if (shut_) return;
  // Only a Loaded ad passes. The default covers states such as Loading and FailedToLoad.
  switch (ad.state_) {
    case AdUnitState::Loaded: break;
    case AdUnitState::Used:
    case AdUnitState::Showing: return FailShow(ad, AdErrors::AlreadyShown());
    case AdUnitState::Destroyed: return FailShow(ad, AdErrors::Destroyed());
    default: return FailShow(ad, AdErrors::NotReady());
  }
  // Handed to Show: it no longer counts as loaded, whether it shows or not.
  ad.state_ = AdUnitState::Used;
  // The inspector counts as a full-screen overlay too. An ad refused here is already Used, so
  // another Show gets AlreadyShown until it is loaded again.
  if (overlay_.kind != OverlayKind::None) return FailShow(ad, AdErrors::AnotherAdShowing());

  ad.state_ = AdUnitState::Showing;
  overlay_ = Overlay{};
  overlay_.kind = OverlayOf(ad.Format());
  overlay_.ad = self;
  // Numbers this overlay, not the load: ads and the inspector draw from the same counter, so a
  // task queued for one overlay cannot match a later one.
  overlay_.ticket = ++nextTicket_;
  overlay_.shownAt = worker_.Now();
  // Fixed at show time, so the revenue below and the view of this ad agree even if the
  // configuration changes meanwhile.
  overlay_.nonPersonalised = configuration_.tagForChildDirectedTreatment == ChildDirected::True;
  overlay_.advertiser = AdvertiserOf(ad.UnitId());
  const unsigned ticket = overlay_.ticket;
  const AdValue paid = PaidValue(ad.Format(), overlay_.nonPersonalised);
  worker_.ScheduleNow([this, self, ticket, paid] {
    // Each of the three follows only while the ad is still the one on the screen: a handler
    // may close or destroy it in between.
    auto stillShown = [&] {
      std::lock_guard inner(mutex_);
      return overlay_.ticket == ticket && overlay_.kind != OverlayKind::None;
    };
    if (!stillShown()) return;
    Report("shown", AdFormatName(self->Format()), self->UnitId());
    self->RaiseOpened();
    if (!stillShown()) return;
    self->RaiseImpression();
    if (!stillShown()) return;
    self->RaisePaid(paid);
  });
  // Timed from the same shownAt that Snapshot uses for the countdown, so the number shown and the
  // reward stay in step.
  ScheduleTimers(overlay_.kind, ticket, overlay_.shownAt);
}

// The timers are not cancelled when an overlay goes early; the ticket makes a late one do nothing.
// A rewarded ad gets two: the grant at the end of the countdown, then the close
// kAfterRewardSeconds later.
void AdHub::ScheduleTimers(OverlayKind kind, unsigned ticket, double shownAt) {
  auto closeAt = [this, ticket](double at) {
    worker_.Schedule(at, [this, ticket] {
      std::optional<Overlay> overlay;
      {
        std::lock_guard lock(mutex_);
        overlay = TakeOverlayLocked(ticket);
      }
      if (overlay) RaiseClosed(std::move(*overlay));
    });
  };
  switch (kind) {
    case OverlayKind::Interstitial: closeAt(shownAt + kInterstitialSeconds); break;
    case OverlayKind::AppOpen: closeAt(shownAt + kAppOpenSeconds); break;
    case OverlayKind::Rewarded:
      worker_.Schedule(shownAt + kRewardedCountdownSeconds, [this, ticket] { GrantReward(ticket); });
      closeAt(shownAt + kRewardedCountdownSeconds + kAfterRewardSeconds);
      break;
    default: break;
  }
}

// Grants at most once per overlay, since the rewarded flag is tested and set under one lock. The
// same flag makes the ad closable. The ad is copied out so that its handlers run with the lock
// released.
void AdHub::GrantReward(unsigned ticket) {
  std::shared_ptr<FullScreenAd> ad;
  {
    std::lock_guard lock(mutex_);
    if (overlay_.ticket != ticket || overlay_.kind != OverlayKind::Rewarded || overlay_.rewarded) return;
    overlay_.rewarded = true;
    ad = overlay_.ad;
  }
  const Reward reward{"coins", 10};
  // The amount is cut to an integer for the text, giving "coins 10".
  Report("reward", AdFormatName(ad->Format()), ad->UnitId(), reward.type + " " + std::to_string(static_cast<int>(reward.amount)));
  ad->RaiseReward(reward);
}

// The caller must hold mutex_. With overlay 7 closed by hand and 8 now showing, the timer of 7
// gets nullopt and 8 stays up.
std::optional<AdHub::Overlay> AdHub::TakeOverlayLocked(unsigned ticket) {
  if (overlay_.kind == OverlayKind::None || overlay_.ticket != ticket) return std::nullopt;
  Overlay taken = std::move(overlay_);
  // Moving leaves plain members such as the kind as they were, so without this reset the screen
  // would still count as occupied.
  overlay_ = Overlay{};
  // An ad that was loaded again while on the screen is no longer Showing, and its newer state is
  // kept.
  if (taken.ad && taken.ad->state_ == AdUnitState::Showing) taken.ad->state_ = AdUnitState::Used;
  return taken;
}

// Owns the overlay, which keeps the ad alive until its handlers have returned. Call it without the
// lock. The inspector's callback gets null, meaning it closed without an error.
void AdHub::RaiseClosed(Overlay overlay) {
  if (overlay.kind == OverlayKind::Inspector) {
    Report("closed", "inspector", "");
    if (overlay.inspectorDone) overlay.inspectorDone(nullptr);
    return;
  }
  if (!overlay.ad) return;
  Report("closed", AdFormatName(overlay.ad->Format()), overlay.ad->UnitId());
  overlay.ad->RaiseClosed();
}

// Returns whether something was closed. It does not consult the countdown: a rewarded ad closed
// before its grant forfeits the reward, because GrantReward then finds the overlay gone.
// IsClosable tells whether that point has passed.
bool AdHub::CloseShown() {
  std::lock_guard lock(mutex_);
  if (shut_ || overlay_.kind == OverlayKind::None) return false;
  std::optional<Overlay> overlay = TakeOverlayLocked(overlay_.ticket);
  // Off the screen at once; the event follows on the worker, never inside this call.
  worker_.ScheduleNow([this, overlay = std::move(*overlay)]() mutable { RaiseClosed(std::move(overlay)); });
  return true;
}

bool AdHub::IsShowingFullScreen() const {
  std::lock_guard lock(mutex_);
  return overlay_.kind != OverlayKind::None;
}

OverlayKind AdHub::ShownKind() const {
  std::lock_guard lock(mutex_);
  return overlay_.kind;
}

bool AdHub::IsClosable() const {
  std::lock_guard lock(mutex_);
  return overlay_.kind != OverlayKind::None && (overlay_.kind != OverlayKind::Rewarded || overlay_.rewarded);
}

void AdHub::Destroy(FullScreenAd& ad) {
  // Declared before the lock so that it is destroyed after the unlock: the overlay's reference to
  // the ad is released outside mutex_.
  std::optional<Overlay> dropped;
  std::lock_guard lock(mutex_);
  if (ad.state_ == AdUnitState::Destroyed) return;
  ad.state_ = AdUnitState::Destroyed;
  // Makes a load still in flight stale, so it ends without an event.
  ++ad.loadTicket_;
  // Destroyed on the screen: it goes without a closed event (its events have ended).
  if (overlay_.ad.get() == &ad) {
    dropped = std::move(overlay_);
    overlay_ = Overlay{};
  }
}

void AdHub::LoadAppOpen(const std::string& unitId,
                        std::function<void(std::shared_ptr<AppOpenAd>, const AdError*)> onLoaded) {
  // No ad object exists until the load succeeds, so there is no ticket to check and a pending
  // request cannot be overtaken by a newer one.
  std::lock_guard lock(mutex_);
  if (shut_) return;
  const LoadOutcome outcome = OutcomeOf(fillMode_);
  worker_.Schedule(worker_.Now() + outcome.latency, [this, unitId, error = outcome.error,
                                                      onLoaded = std::move(onLoaded)] {
    if (error) {
      Report("failed to load", AdFormatName(AdFormat::AppOpen), unitId, error->message);
      // The error belongs to this task; the pointer is valid only during the callback.
      if (onLoaded) onLoaded(nullptr, &*error);
      return;
    }
    auto ad = std::make_shared<AppOpenAd>(Self(), unitId);
    {
      std::lock_guard inner(mutex_);
      ad->state_ = AdUnitState::Loaded;
      Prune(ads_);
      // The list holds a weak reference, so the ad lives on only if the callback keeps the pointer
      // it is given.
      ads_.push_back(ad);
    }
    Report("loaded", AdFormatName(AdFormat::AppOpen), unitId);
    if (onLoaded) onLoaded(ad, nullptr);
  });
}

// ---- banners ------------------------------------------------------------------------------

void AdHub::Track(const std::shared_ptr<BannerView>& banner) {
  std::lock_guard lock(mutex_);
  Prune(banners_);
  banners_.push_back(banner);
}

void AdHub::Load(BannerView& banner) {
  std::shared_ptr<BannerView> self = banner.shared_from_this();
  std::lock_guard lock(mutex_);
  if (shut_ || banner.state_ == AdUnitState::Destroyed) return;
  banner.state_ = AdUnitState::Loading;
  const unsigned ticket = ++banner.loadTicket_;
  const LoadOutcome outcome = OutcomeOf(fillMode_);
  worker_.Schedule(worker_.Now() + outcome.latency, [this, self, ticket, error = outcome.error] {
    bool shows = false;
    AdValue paid;
    {
      std::lock_guard inner(mutex_);
      if (self->loadTicket_ != ticket || self->state_ != AdUnitState::Loading) return;
      self->state_ = error ? AdUnitState::FailedToLoad : AdUnitState::Loaded;
      // A banner hidden when its load completes still raises the loaded event but earns nothing
      // then, and SetHidden raises no payment later.
      shows = !error && !self->hidden_;
      paid = PaidValue(AdFormat::Banner, configuration_.tagForChildDirectedTreatment == ChildDirected::True);
    }
    if (error) {
      Report("failed to load", AdFormatName(AdFormat::Banner), self->UnitId(), error->message);
      self->OnBannerAdLoadFailed.Raise(*error);
      return;
    }
    Report("loaded", AdFormatName(AdFormat::Banner), self->UnitId());
    self->OnBannerAdLoaded.Raise();
    // The strip shows itself once loaded: that is its impression, and what it earns.
    if (shows) self->OnAdPaid.Raise(paid);
  });
}

// Hiding is a flag beside the state, so a hidden banner still counts as loaded and keeps its
// height in HeightOf.
void AdHub::SetHidden(BannerView& banner, bool hidden) {
  std::lock_guard lock(mutex_);
  if (banner.state_ == AdUnitState::Destroyed) return;
  banner.hidden_ = hidden;
}

void AdHub::Destroy(BannerView& banner) {
  std::lock_guard lock(mutex_);
  banner.state_ = AdUnitState::Destroyed;
  ++banner.loadTicket_;
}

bool AdHub::IsLoaded(const BannerView& banner) const {
  std::lock_guard lock(mutex_);
  return banner.state_ == AdUnitState::Loaded;
}

float AdHub::HeightOf(const BannerView& banner) const {
  if (!IsLoaded(banner)) return 0;
  return static_cast<float>(banner.size_.smart ? AdSize::SmartBannerHeight(ScreenHeight()) : banner.size_.height);
}

// ---- the screen -------------------------------------------------------------------------

void AdHub::OpenInspector(std::function<void(const AdError*)> onClosedOrFailed) {
  std::lock_guard lock(mutex_);
  if (shut_) return;
  std::optional<AdError> error;
  // Initialisation is tested first, so before it the caller gets NotInitialised even while an ad
  // is showing.
  if (!initialised_) error = AdErrors::NotInitialised();
  else if (overlay_.kind != OverlayKind::None) error = AdErrors::AnotherAdShowing();
  if (error) {
    worker_.ScheduleNow([this, error = *error, onClosedOrFailed = std::move(onClosedOrFailed)] {
      Report("failed to show", "inspector", "", error.message);
      if (onClosedOrFailed) onClosedOrFailed(&error);
    });
    return;
  }
  overlay_ = Overlay{};
  // No timer is scheduled for the inspector; it stays until CloseShown takes it down and its
  // callback runs.
  overlay_.kind = OverlayKind::Inspector;
  overlay_.ticket = ++nextTicket_;
  overlay_.shownAt = worker_.Now();
  overlay_.inspectorDone = std::move(onClosedOrFailed);
  worker_.ScheduleNow([this] { Report("shown", "inspector", ""); });
}

// Overwrites the view's contents, so one view can be reused between calls. Everything but the
// clock is read under one lock, so the banners and the overlay belong to the same moment.
void AdHub::Snapshot(AdScreenView& view) const {
  const double now = worker_.Now();
  std::lock_guard lock(mutex_);
  view.banners.clear();
  const bool nonPersonalised = configuration_.tagForChildDirectedTreatment == ChildDirected::True;
  for (const auto& weak : banners_) {
    const std::shared_ptr<BannerView> banner = weak.lock();
    if (!banner || banner->state_ != AdUnitState::Loaded || banner->hidden_) continue;
    const float height =
        static_cast<float>(banner->size_.smart ? AdSize::SmartBannerHeight(ScreenHeight()) : banner->size_.height);
    view.banners.push_back(BannerStrip{banner->position_, height, AdvertiserOf(banner->unitId_), nonPersonalised});
  }
  view.overlay = overlay_.kind;
  view.advertiser = overlay_.advertiser;
  // OpenInspector stores no personalisation in its overlay, so the current setting is used for it.
  view.nonPersonalised = overlay_.kind == OverlayKind::Inspector ? nonPersonalised : overlay_.nonPersonalised;
  view.rewardGranted = overlay_.rewarded;
  view.secondsLeft = 0;
  // Rounds up to whole seconds: with 2.3 s left it gives 3. The 1e-6 absorbs rounding noise, so
  // 2.0000001 gives 2 and not 3. The floor of 1 holds until the reward is granted, even if the
  // worker is a little late.
  if (overlay_.kind == OverlayKind::Rewarded && !overlay_.rewarded)
    view.secondsLeft = std::max(1, static_cast<int>(std::ceil(kRewardedCountdownSeconds - (now - overlay_.shownAt) - 1e-6)));
  // The same condition as IsClosable, written out because mutex_ is already held here.
  view.closable = overlay_.kind != OverlayKind::None && (overlay_.kind != OverlayKind::Rewarded || overlay_.rewarded);
  view.inspectorLines.clear();
  if (overlay_.kind != OverlayKind::Inspector) return;
  // Hidden replaces only Loaded in the listing; a hidden banner that is loading or has failed
  // shows that state instead.
  for (const auto& weak : banners_)
    if (const auto banner = weak.lock())
      view.inspectorLines.push_back(std::string("banner  ") + banner->unitId_ + "  " +
                                    AdUnitStateName(banner->hidden_ && banner->state_ == AdUnitState::Loaded
                                                        ? AdUnitState::Hidden
                                                        : banner->state_));
  for (const auto& weak : ads_)
    if (const auto ad = weak.lock())
      view.inspectorLines.push_back(std::string(AdFormatName(ad->Format())) + "  " + ad->unitId_ + "  " +
                                    AdUnitStateName(ad->state_));
}

}  // namespace rubble::ads
