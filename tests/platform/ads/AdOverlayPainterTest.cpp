/*
 * Paints ad overlays and banners into a draw list and checks the quads that come out, without
 * looking at pixels. Each test fills an AdScreenView, paints it for a 1280 by 720 screen and
 * searches the list for rectangles at expected corners. Expected close buttons come from
 * AdOverlayLayout, so painter and layout are held to the same positions.
 */
#include "platform/ads/AdOverlayPainter.h"

#include <gtest/gtest.h>

#include "platform/ads/AdOverlayLayout.h"
#include "platform/render/UiPainter.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const glm::vec2 kScreen{1280, 720};

class AdOverlayPainterTest : public EngineTest {
protected:
  // Starts from an empty list each time, so the quad counts of two paintings can be compared.
  UiDrawList Paint(const ads::AdScreenView& view) {
    UiDrawList list;
    ads::AdOverlayPainter::Paint(view, painter, list, kScreen);
    return list;
  }
  // Whether a quad spans exactly `min` to `max`.
  static bool HasQuad(const UiDrawList& list, glm::vec2 min, glm::vec2 max) {
    for (std::size_t q = 0; q < list.QuadCount(); ++q) {
      // Each quad takes four vertices; the first and the fourth are compared as opposite corners,
      // each within half a pixel.
      const glm::vec2 a = list.Vertices()[q * 4].position, b = list.Vertices()[q * 4 + 3].position;
      if (glm::length(a - min) < 0.5f && glm::length(b - max) < 0.5f) return true;
    }
    return false;
  }

  UiPainter painter{engine.Sprites(), kDejaVu, engine.Log()};
};

TEST_F(AdOverlayPainterTest, EachOverlayCoversTheScreenWithItsCloseButtonWhenClosableAndItsNote) {
  const struct {
    ads::OverlayKind kind;
    bool closable;  // the app-open card's close is its "Continue to app" bar
  } cases[] = {
      {ads::OverlayKind::Interstitial, true}, {ads::OverlayKind::Rewarded, false}, {ads::OverlayKind::Rewarded, true},
      {ads::OverlayKind::AppOpen, true},      {ads::OverlayKind::Inspector, true},
  };
  for (const auto& c : cases) {
    // The last digit of the trace tells the two rewarded rows apart: 1 when closable, 0 when not.
    SCOPED_TRACE(static_cast<int>(c.kind) * 10 + c.closable);
    ads::AdScreenView view;
    view.overlay = c.kind;
    view.closable = c.closable;
    view.rewardGranted = c.closable;
    view.secondsLeft = c.closable ? 0 : 3;
    view.inspectorLines = {"banner  b-1  loaded"};
    const UiDrawList plain = Paint(view);
    EXPECT_TRUE(HasQuad(plain, {0, 0}, kScreen)) << "the overlay should cover the whole window";
    const ads::AdOverlayLayout layout = ads::AdOverlayLayout::For(c.kind, kScreen);
    // Compared as equal, so a rewarded ad still counting down fails if its close button is painted
    // early.
    EXPECT_EQ(HasQuad(plain, layout.close.min, layout.close.Max()), c.closable);
    // Only this field changes between the two paintings, so any extra quads come from the note.
    view.nonPersonalised = true;
    EXPECT_GT(Paint(view).QuadCount(), plain.QuadCount()) << "no \"Non-personalised ad\" note";
  }
}

TEST_F(AdOverlayPainterTest, TheBannerIsAStripAcrossTheTopUnderAnyOverlay) {
  ads::AdScreenView view;
  // The 50 is the height of the strip, which has to reach from the top edge to y = 50 over the
  // full width.
  view.banners.push_back({ads::AdPosition::Top, 50, 3, false});
  const UiDrawList banner = Paint(view);
  ASSERT_GT(banner.QuadCount(), 0u);
  EXPECT_TRUE(HasQuad(banner, {0, 0}, {1280, 50}));
  view.overlay = ads::OverlayKind::Interstitial;
  const UiDrawList both = Paint(view);
  EXPECT_TRUE(HasQuad(both, {0, 0}, {1280, 50}));
  // Drawn first, so the overlay lies over it.
  EXPECT_EQ(both.Vertices()[0].position, banner.Vertices()[0].position);
}

}  // namespace
}  // namespace rubble::test
