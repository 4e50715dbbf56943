#pragma once

#include <glm/glm.hpp>

#include "platform/ads/AdScreenView.h"
#include "platform/ui/PixelRect.h"

namespace rubble::ads {

/// Where the parts of an overlay sit on a screen: shared by the painter and the pointer, so
/// the close button is hit where it is drawn.
struct AdOverlayLayout {
  /// The layout for a screen `screen` pixels big.
  static AdOverlayLayout For(OverlayKind kind, glm::vec2 screen);

  /// Pixels per unit of a 720-pixel-tall design.
  float scale = 1;
  PixelRect screen;
  /// The advertiser's card (interstitial, rewarded), the app-open card, the inspector's panel.
  PixelRect card;
  PixelRect picture;
  PixelRect badge;
  PixelRect title;
  PixelRect tagline;
  /// The note "Non-personalised ad".
  PixelRect note;
  /// The rewarded ad's countdown, then "Reward granted".
  PixelRect countdown;
  /// What closes the overlay: the close button, the app-open card's "Continue to app".
  PixelRect close;
};

}  // namespace rubble::ads
