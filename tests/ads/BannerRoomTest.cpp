// The interface makes room for the banner strip at the top while it shows: a panel stretched
// over the screen loses the strip's height at its top (its bottom stays), a button at the top
// moves down as much, and both go back when the strip is hidden. With no strip nothing moves.

#include <memory>

#include <gtest/gtest.h>

#include "ads/BannerRoom.h"
#include "platform/ads/MobileAds.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

class BannerRoomTest : public EngineTest {
protected:
  SceneObject& Rect(const char* name, SceneObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                    glm::vec2 position, glm::vec2 size) {
    SceneObject& object = world.CreateObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    object.AddComponent<game::BannerRoom>().margin = 6;
    return object;
  }
  static PixelRect Screen(const SceneObject& object) { return *RectTransform::ScreenRectOf(object); }
};

TEST_F(BannerRoomTest, PanelsAndTopButtonsMakeRoomWhileTheStripShowsAndGoBackWhenItGoes) {
  engine.GetScreen().SetSize(1920, 1080);  // 1.5 screen pixels to a canvas unit
  SceneObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>().referenceResolution = {1280, 720};
  SceneObject& panel = Rect("Panel", root, {0, 0}, {1, 1}, {0.5f, 0.25f}, {0, 0}, {0, 0});
  SceneObject& button = Rect("Button", root, {1, 1}, {1, 1}, {1, 1}, {-24, -24}, {76, 76});
  Frames(2);
  const PixelRect panelBefore = Screen(panel), buttonBefore = Screen(button);
  EXPECT_FLOAT_EQ(panelBefore.min.y, 0) << "no strip: as authored";
  EXPECT_FLOAT_EQ(buttonBefore.min.y, 36);

  ads::MobileAds& sdk = world.Services().Get<ads::MobileAds>();
  const auto banner = sdk.CreateBanner("banner-unit", ads::AdSize::SmartBanner(), ads::AdPosition::Top);
  banner->LoadAd({});
  Frames(60);
  const float strip = sdk.ShownBannerHeight(ads::AdPosition::Top);
  ASSERT_EQ(strip, 90) << "a smart banner on a screen over 720 tall";
  const float room = strip + 6 * 1.5f;
  for (int again = 0; again < 2; ++again) {  // a frame more changes nothing
    EXPECT_NEAR(Screen(panel).min.y, room, 1e-3f);
    EXPECT_NEAR(Screen(panel).Max().y, panelBefore.Max().y, 1e-3f) << "its bottom stays";
    EXPECT_NEAR(Screen(button).min.y, buttonBefore.min.y + room, 1e-3f);
    EXPECT_NEAR(Screen(button).size.y, buttonBefore.size.y, 1e-3f) << "the button keeps its size";
    Frames(1);
  }

  banner->Hide();
  Frames(1);
  EXPECT_NEAR(Screen(panel).min.y, 0, 1e-3f);
  EXPECT_NEAR(Screen(panel).Max().y, panelBefore.Max().y, 1e-3f);
  EXPECT_NEAR(Screen(button).min.y, buttonBefore.min.y, 1e-3f);
  EXPECT_EQ(sdk.ShownBannerHeight(ads::AdPosition::Bottom), 0);
}

}  // namespace
}  // namespace rubble::test
