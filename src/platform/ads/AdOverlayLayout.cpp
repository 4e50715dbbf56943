/*
 * Works out the pixel rectangles of an overlay's parts from the kind of overlay and the screen
 * size alone, keeping no state. Scale, screen, close button and countdown come first. The
 * inspector and app-open branches then replace the close rectangle and return, while the other
 * kinds fall through to the advertiser's card.
 */
#include "platform/ads/AdOverlayLayout.h"

#include <algorithm>

namespace rubble::ads {

AdOverlayLayout AdOverlayLayout::For(OverlayKind kind, glm::vec2 size) {
  AdOverlayLayout layout;
  // The shorter side sets the scale, so 1280x720 and 720x1280 both give 1 and 1920x1080 gives 1.5;
  // below 180 pixels it stays at 0.25.
  const float s = std::max(0.25f, std::min(size.x, size.y) / 720.0f);
  layout.scale = s;
  layout.screen = PixelRect{{0, 0}, size};
  const float margin = 24 * s;
  layout.close = PixelRect{{size.x - margin - 64 * s, margin}, {64 * s, 64 * s}};
  layout.countdown = PixelRect{{layout.close.min.x - 16 * s - 260 * s, margin + 8 * s}, {260 * s, 48 * s}};

  if (kind == OverlayKind::Inspector) {
    layout.card = PixelRect{{40 * s, 40 * s}, size - glm::vec2(80 * s)};
    // The 200 units off the width leave room for the close button: at 1280x720 the title ends at x
    // 1064 and the button starts at 1076.
    layout.title = PixelRect{layout.card.min + glm::vec2(24 * s), {layout.card.size.x - 200 * s, 48 * s}};
    layout.tagline = PixelRect{{layout.title.min.x, layout.title.Max().y + 16 * s},
                               {layout.card.size.x - 48 * s, layout.card.size.y - 200 * s}};
    layout.close = PixelRect{{layout.card.Max().x - 24 * s - 140 * s, layout.card.min.y + 20 * s}, {140 * s, 52 * s}};
    layout.note = PixelRect{{layout.title.min.x, layout.card.Max().y - 56 * s}, {layout.card.size.x - 48 * s, 32 * s}};
    return layout;
  }
  if (kind == OverlayKind::AppOpen) {
    layout.card = layout.screen;
    layout.title = PixelRect{{0, size.y * 0.22f}, {size.x, 110 * s}};
    layout.tagline = PixelRect{{0, layout.title.Max().y + 8 * s}, {size.x, 44 * s}};
    layout.picture = PixelRect{{size.x * 0.5f - 260 * s, layout.tagline.Max().y + 28 * s}, {520 * s, 170 * s}};
    layout.badge = PixelRect{{layout.picture.min.x + 10 * s, layout.picture.min.y + 10 * s}, {52 * s, 32 * s}};
    layout.close = PixelRect{{size.x * 0.5f - 170 * s, size.y - 150 * s}, {340 * s, 76 * s}};
    layout.note = PixelRect{{0, size.y - 60 * s}, {size.x, 36 * s}};
    return layout;
  }
  // The advertiser's card: centred, under the close button's row.
  const float top = layout.close.Max().y + 16 * s;
  const float height = size.y - top - margin;
  // At 1280x720 the height is 592, so the card is 888 wide and starts at x 196; at 720x1280 the
  // margins decide and it is 672 wide.
  const float width = std::min(size.x - 2 * margin, height * 1.5f);
  layout.card = PixelRect{{(size.x - width) * 0.5f, top}, {width, height}};
  const float pad = 20 * s;
  layout.picture = PixelRect{layout.card.min + pad, {width - 2 * pad, height * 0.6f}};
  layout.badge = PixelRect{layout.picture.min + glm::vec2(12 * s), {52 * s, 32 * s}};
  layout.title = PixelRect{{layout.picture.min.x, layout.picture.Max().y + 14 * s}, {width - 2 * pad, 56 * s}};
  layout.tagline = PixelRect{{layout.title.min.x, layout.title.Max().y + 4 * s}, {width - 2 * pad, 36 * s}};
  layout.note = PixelRect{{layout.title.min.x, layout.card.Max().y - pad - 28 * s}, {width - 2 * pad, 28 * s}};
  return layout;
}

}  // namespace rubble::ads
