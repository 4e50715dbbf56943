#pragma once

#include <glm/glm.hpp>

#include "platform/ads/AdScreenView.h"
#include "platform/render/UiOverlay.h"
#include "platform/ui/PixelRect.h"

namespace rubble::ads {

class MobileAds;

/// Draws what the ads put on the screen over the game's interface: the banner strips and the
/// full-screen overlay (a made-up advertiser's card, the rewarded countdown, the app-open
/// card, the inspector), with the engine's UI painter.
class AdOverlayPainter final : public UiOverlay {
public:
  explicit AdOverlayPainter(const MobileAds& ads) : ads_(ads) {}

  void PaintOver(UiPainter& painter, UiDrawList& list, glm::vec2 screen) override;
  /// Draws `view` on a screen `screen` pixels big.
  static void Paint(const AdScreenView& view, UiPainter& painter, UiDrawList& list, glm::vec2 screen);

private:
  const MobileAds& ads_;
  AdScreenView view_;  // reused frame after frame
};

}  // namespace rubble::ads
