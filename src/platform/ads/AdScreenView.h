#pragma once

#include <string>
#include <vector>

#include "platform/ads/AdPosition.h"

namespace rubble::ads {

/// What an overlay shows, for the painter and the pointer.
enum class OverlayKind { None, Interstitial, Rewarded, AppOpen, Inspector };

/// A banner strip on the screen.
struct BannerStrip {
  AdPosition position = AdPosition::Top;
  float height = 0;
  /// Picks the made-up advertiser it shows.
  unsigned advertiser = 0;
  bool nonPersonalised = false;
};

/// What the ads put on the screen now: the banner strips and the full-screen overlay, copied
/// out of the SDK under its lock so it can be drawn without holding it.
struct AdScreenView {
  std::vector<BannerStrip> banners;
  OverlayKind overlay = OverlayKind::None;
  /// Picks the made-up advertiser of the overlay.
  unsigned advertiser = 0;
  bool nonPersonalised = false;
  /// A rewarded ad's countdown: whole seconds still to watch (0 once the reward is granted).
  int secondsLeft = 0;
  /// A rewarded ad whose countdown ran out.
  bool rewardGranted = false;
  /// Whether the close button is up (a rewarded ad shows it after the reward).
  bool closable = false;
  /// The inspector's lines: one for each ad unit and its state.
  std::vector<std::string> inspectorLines;
};

}  // namespace rubble::ads
