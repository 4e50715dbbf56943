#pragma once

#include "platform/ads/MobileAds.h"
#include "platform/app/AppShell.h"

namespace rubble {

/// Tells the ads SDK's app-state notifier when the app shell goes to the background or comes
/// back (the window's focus and minimising, the mobile lifecycle).
class AdsAppRelay final : public AppObserver {
public:
  explicit AdsAppRelay(ads::MobileAds& ads) : ads_(ads) {}
  void OnForeground(bool foreground) override {
    ads_.NotifyAppState(foreground ? ads::AppState::Foreground : ads::AppState::Background);
  }

private:
  ads::MobileAds& ads_;
};

}  // namespace rubble
