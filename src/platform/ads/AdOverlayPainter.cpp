/*
 * Draws the ad banners and the full-screen overlay as rectangles and text labels, through
 * UiPainter into a draw list. PaintOver copies the hub's state into view_ and hands it to Paint,
 * which works from that view and the screen size. Paint draws the banners first, then gets the
 * overlay's rectangles from AdOverlayLayout and calls the routine that fits its kind. What is
 * painted later covers what came before, so the order of calls matters.
 */
#include "platform/ads/AdOverlayPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdHub.h"
#include "platform/ads/AdOverlayLayout.h"
#include "platform/ads/MobileAds.h"
#include "platform/render/UiPainter.h"

namespace rubble::ads {

namespace {

// The made-up advertisers the stand-in serves, each with its colours.
struct Advertiser {
  const char* name;
  const char* tagline;
  const char* address;
  glm::vec4 skyTop, skyBottom, sun, hill, nearHill;
};

const Advertiser kAdvertisers[] = {
    {"Tidewater Kayaks", "Paddle further this summer.", "tidewater-kayaks.example",
     {0.32f, 0.62f, 0.92f, 1}, {0.78f, 0.90f, 0.98f, 1}, {1.0f, 0.72f, 0.25f, 1}, {0.10f, 0.45f, 0.62f, 1},
     {0.05f, 0.30f, 0.48f, 1}},
    {"Brightbean Coffee", "Roasted this morning, at your door by noon.", "brightbean.example",
     {0.96f, 0.80f, 0.56f, 1}, {0.99f, 0.94f, 0.84f, 1}, {0.92f, 0.36f, 0.16f, 1}, {0.52f, 0.32f, 0.18f, 1},
     {0.34f, 0.20f, 0.11f, 1}},
    {"Pocket Orchard", "Grow apples on your balcony.", "pocket-orchard.example",
     {0.55f, 0.82f, 0.95f, 1}, {0.90f, 0.97f, 0.88f, 1}, {0.90f, 0.15f, 0.18f, 1}, {0.38f, 0.68f, 0.26f, 1},
     {0.22f, 0.50f, 0.18f, 1}},
    {"Lumen Trail Lamps", "Light for every path.", "lumen-trail.example",
     {0.16f, 0.12f, 0.36f, 1}, {0.46f, 0.30f, 0.62f, 1}, {1.0f, 0.90f, 0.40f, 1}, {0.26f, 0.18f, 0.42f, 1},
     {0.12f, 0.09f, 0.24f, 1}},
};

// The remainder keeps any pick inside the table: with four advertisers, 6 gives index 2, Pocket
// Orchard. Adding or reordering entries changes which advertiser a pick stands for.
const Advertiser& AdvertiserFor(unsigned pick) { return kAdvertisers[pick % std::size(kAdvertisers)]; }

constexpr glm::vec4 kWhite{1, 1, 1, 1};
constexpr glm::vec4 kInk{0.10f, 0.11f, 0.14f, 1};
constexpr glm::vec4 kBadge{0.98f, 0.78f, 0.18f, 1};
constexpr glm::vec4 kShade{0.03f, 0.04f, 0.06f, 0.94f};

// Font sizes are whole pixels and never below 8: a 20-unit label at scale 0.25 would come to 5 and
// is raised to 8.
int Pixels(float size) { return std::max(8, static_cast<int>(std::lround(size))); }

void Rect(UiPainter& painter, UiDrawList& list, const PixelRect& rect, const glm::vec4& colour) {
  painter.PaintRect(rect, colour, colour, list);
}

// A disc, or the top half of an ellipse, as rows of thin rectangles.
void Ellipse(UiPainter& painter, UiDrawList& list, glm::vec2 centre, glm::vec2 radius, const glm::vec4& colour,
             bool topHalfOnly, const PixelRect& clip) {
  // About one row for each four pixels of height: a radius of 57 gives 28 rows. The minimum of 8
  // keeps small discs from turning into a few blocks.
  const int rows = std::max(8, static_cast<int>(radius.y / 2));
  for (int row = 0; row < rows; ++row) {
    const float t0 = -1 + 2 * static_cast<float>(row) / static_cast<float>(rows);
    const float t1 = -1 + 2 * static_cast<float>(row + 1) / static_cast<float>(rows);
    // With an odd number of rows the middle one starts above the centre and ends below it, so a
    // half ellipse can overshoot its base by half a row; Picture's clip cuts that off.
    if (topHalfOnly && t0 >= 0) break;
    const float mid = (t0 + t1) * 0.5f;
    // The circle equation taken at the row's middle: at mid 0.6 the half-width is 0.8 of radius.x.
    const float half = radius.x * std::sqrt(std::max(0.0f, 1 - mid * mid));
    glm::vec2 min(centre.x - half, centre.y + t0 * radius.y);
    glm::vec2 max(centre.x + half, centre.y + t1 * radius.y);
    min = glm::clamp(min, clip.min, clip.Max());
    max = glm::clamp(max, clip.min, clip.Max());
    // A row wholly outside the clip collapses to zero width or height when clamped, and is
    // skipped.
    if (max.x > min.x && max.y > min.y) Rect(painter, list, {min, max - min}, colour);
  }
}

// The advertiser's picture: a sky, a sun and two hills.
void Picture(UiPainter& painter, UiDrawList& list, const PixelRect& area, const Advertiser& ad) {
  painter.PaintRect(area, ad.skyTop, ad.skyBottom, list);
  // Taken from the height alone, so the sun stays round both in a wide card and in a banner's
  // square logo.
  const float r = area.size.y * 0.16f;
  Ellipse(painter, list, area.min + glm::vec2(area.size.x * 0.72f, area.size.y * 0.32f), {r, r}, ad.sun, false, area);
  // Both hills are centred on the bottom edge, so only top halves are needed; nearHill is painted
  // last to overlap this one.
  Ellipse(painter, list, {area.min.x + area.size.x * 0.28f, area.Max().y}, {area.size.x * 0.45f, area.size.y * 0.55f},
          ad.hill, true, area);
  Ellipse(painter, list, {area.min.x + area.size.x * 0.78f, area.Max().y}, {area.size.x * 0.40f, area.size.y * 0.36f},
          ad.nearHill, true, area);
}

void Badge(UiPainter& painter, UiDrawList& list, const PixelRect& at, float scale) {
  Rect(painter, list, at, kBadge);
  painter.PaintLabel("Ad", Pixels(20 * scale), true, TextAlignment::Centre, at, kInk, list);
}

void CloseButton(UiPainter& painter, UiDrawList& list, const PixelRect& at, float scale) {
  Rect(painter, list, at, {0.95f, 0.95f, 0.95f, 1});
  // Insetting by 3 on each side, 6 in total, leaves the light rectangle showing as a border.
  const PixelRect inner{at.min + 3 * scale, at.size - 6 * scale};
  Rect(painter, list, inner, {0.16f, 0.17f, 0.20f, 1});
  painter.PaintLabel("X", Pixels(34 * scale), true, TextAlignment::Centre, inner, kWhite, list);
}

void Card(const AdScreenView& view, const AdOverlayLayout& layout, UiPainter& painter, UiDrawList& list) {
  const Advertiser& ad = AdvertiserFor(view.advertiser);
  const float s = layout.scale;
  Rect(painter, list, layout.card, {0.97f, 0.97f, 0.96f, 1});
  Picture(painter, list, layout.picture, ad);
  Badge(painter, list, layout.badge, s);
  painter.PaintLabel(ad.name, Pixels(40 * s), true, TextAlignment::Left, layout.title, kInk, list);
  painter.PaintLabel(ad.tagline, Pixels(24 * s), false, TextAlignment::Left, layout.tagline, {0.25f, 0.27f, 0.30f, 1},
                     list);
  painter.PaintLabel(ad.address, Pixels(20 * s), false, TextAlignment::Right, layout.note, {0.20f, 0.40f, 0.75f, 1},
                     list);
  if (view.nonPersonalised)
    painter.PaintLabel("Non-personalised ad", Pixels(20 * s), false, TextAlignment::Left, layout.note,
                       {0.35f, 0.35f, 0.38f, 1}, list);
}

void Countdown(const AdScreenView& view, const AdOverlayLayout& layout, UiPainter& painter, UiDrawList& list) {
  const float s = layout.scale;
  Rect(painter, list, layout.countdown, {0.12f, 0.13f, 0.16f, 0.9f});
  // The granted flag decides the text, so the 0 that secondsLeft holds after the reward is not
  // shown as a countdown.
  const std::string text = view.rewardGranted ? "Reward granted" : "Reward in " + std::to_string(view.secondsLeft) + " s";
  const glm::vec4 colour = view.rewardGranted ? glm::vec4{0.55f, 0.95f, 0.45f, 1} : kWhite;
  painter.PaintLabel(text, Pixels(26 * s), true, TextAlignment::Centre, layout.countdown, colour, list);
}

void AppOpen(const AdScreenView& view, const AdOverlayLayout& layout, UiPainter& painter, UiDrawList& list) {
  const float s = layout.scale;
  painter.PaintRect(layout.screen, {0.16f, 0.18f, 0.24f, 1}, {0.36f, 0.22f, 0.14f, 1}, list);
  painter.PaintLabel("RUBBLE", Pixels(96 * s), true, TextAlignment::Centre, layout.title, {0.98f, 0.70f, 0.26f, 1}, list);
  painter.PaintLabel("Welcome back", Pixels(30 * s), false, TextAlignment::Centre, layout.tagline, kWhite, list);
  const Advertiser& ad = AdvertiserFor(view.advertiser);
  Picture(painter, list, layout.picture, ad);
  Badge(painter, list, layout.badge, s);
  // The layout has no rectangle for the caption, so it is derived from the picture: at 1280x720 it
  // ends near y 556, above the button that starts at 570.
  const PixelRect caption{{layout.picture.min.x, layout.picture.Max().y + 6 * s}, {layout.picture.size.x, 32 * s}};
  painter.PaintLabel(std::string(ad.name) + " - " + ad.tagline, Pixels(20 * s), false, TextAlignment::Centre, caption,
                     {0.85f, 0.86f, 0.90f, 1}, list);
  Rect(painter, list, layout.close, {0.98f, 0.70f, 0.26f, 1});
  painter.PaintLabel("Continue to app", Pixels(32 * s), true, TextAlignment::Centre, layout.close, kInk, list);
  if (view.nonPersonalised)
    painter.PaintLabel("Non-personalised ad", Pixels(20 * s), false, TextAlignment::Centre, layout.note,
                       {0.80f, 0.80f, 0.84f, 1}, list);
}

void Inspector(const AdScreenView& view, const AdOverlayLayout& layout, UiPainter& painter, UiDrawList& list) {
  const float s = layout.scale;
  Rect(painter, list, layout.screen, {0, 0, 0, 0.6f});
  Rect(painter, list, layout.card, {0.96f, 0.96f, 0.97f, 1});
  painter.PaintLabel("Ad inspector", Pixels(36 * s), true, TextAlignment::Left, layout.title, kInk, list);
  std::string lines;
  // The newline goes in front of a line only once there is text before it, so lines "a" and "b"
  // get one break between them and none at either end.
  for (const std::string& line : view.inspectorLines) lines += (lines.empty() ? "" : "\n") + line;
  if (lines.empty()) lines = "No ad units yet.";
  painter.PaintLabel(lines, Pixels(22 * s), false, TextAlignment::TopLeft, layout.tagline, {0.15f, 0.16f, 0.20f, 1},
                     list);
  Rect(painter, list, layout.close, {0.20f, 0.45f, 0.85f, 1});
  painter.PaintLabel("Close", Pixels(26 * s), true, TextAlignment::Centre, layout.close, kWhite, list);
  if (view.nonPersonalised)
    painter.PaintLabel("Non-personalised ad", Pixels(20 * s), false, TextAlignment::Left, layout.note,
                       {0.35f, 0.35f, 0.38f, 1}, list);
}

void Banner(const BannerStrip& strip, glm::vec2 screen, UiPainter& painter, UiDrawList& list) {
  const Advertiser& ad = AdvertiserFor(strip.advertiser);
  const float h = strip.height;
  // The other parts are placed from top, so a bottom strip is the same drawing moved down: height
  // 50 on a 720-pixel-tall screen starts at y 670.
  const float top = strip.position == AdPosition::Top ? 0 : screen.y - h;
  const PixelRect bar{{0, top}, {screen.x, h}};
  // The sky colours go in the opposite order to Picture's, so the strip's gradient runs against
  // the logo's.
  painter.PaintRect(bar, ad.skyBottom, ad.skyTop, list);
  // Height 50 gives a pad of 6, a 38-pixel logo at x 6, the badge at x 50 and the text at x 91.
  const float pad = std::round(h * 0.12f);
  const PixelRect logo{{pad, top + pad}, {h - 2 * pad, h - 2 * pad}};
  Picture(painter, list, logo, ad);
  const PixelRect badge{{logo.Max().x + pad, top + pad}, {h * 0.7f, h * 0.45f}};
  Rect(painter, list, badge, kBadge);
  painter.PaintLabel("Ad", Pixels(h * 0.3f), true, TextAlignment::Centre, badge, kInk, list);
  // Dark ink on a light strip, white on a dark one.
  const glm::vec4 mean = (ad.skyTop + ad.skyBottom) * 0.5f;
  // The weights approximate perceived brightness. Lumen Trail Lamps comes to about 0.27 and gets
  // white; Tidewater Kayaks, at about 0.72, gets dark ink.
  const glm::vec4 ink = 0.3f * mean.x + 0.59f * mean.y + 0.11f * mean.z > 0.5f ? kInk : kWhite;
  const PixelRect text{{badge.Max().x + pad, top}, {screen.x * 0.6f, h}};
  painter.PaintLabel(std::string(ad.name) + "  " + ad.tagline, Pixels(h * 0.4f), true, TextAlignment::Left, text, ink,
                     list);
  if (strip.nonPersonalised)
    painter.PaintLabel("Non-personalised ad", Pixels(h * 0.3f), false, TextAlignment::Right,
                       {{screen.x * 0.5f, top}, {screen.x * 0.5f - pad, h}}, ink, list);
}

}  // namespace

void AdOverlayPainter::PaintOver(UiPainter& painter, UiDrawList& list, glm::vec2 screen) {
  // The hub's lock is needed only for this copy, not for the painting that follows. Each call
  // overwrites view_, so one painter must not run on two threads at once.
  ads_.Hub().Snapshot(view_);
  Paint(view_, painter, list, screen);
}

void AdOverlayPainter::Paint(const AdScreenView& view, UiPainter& painter, UiDrawList& list, glm::vec2 screen) {
  // The banner stays where it is under a full-screen ad; the overlay covers it.
  for (const BannerStrip& strip : view.banners) Banner(strip, screen, painter, list);
  // Stops before the layout is made: For has no branch for None and would lay out an advertiser's
  // card.
  if (view.overlay == OverlayKind::None) return;
  const AdOverlayLayout layout = AdOverlayLayout::For(view.overlay, screen);
  switch (view.overlay) {
    case OverlayKind::Interstitial:
    case OverlayKind::Rewarded:
      Rect(painter, list, layout.screen, kShade);
      Card(view, layout, painter, list);
      if (view.overlay == OverlayKind::Rewarded) Countdown(view, layout, painter, list);
      // Only these two kinds wait for closable; the app-open card and the inspector paint their
      // own button in the same layout.close rectangle.
      if (view.closable) CloseButton(painter, list, layout.close, layout.scale);
      break;
    case OverlayKind::AppOpen: AppOpen(view, layout, painter, list); break;
    case OverlayKind::Inspector: Inspector(view, layout, painter, list); break;
    case OverlayKind::None: break;
  }
}

}  // namespace rubble::ads
