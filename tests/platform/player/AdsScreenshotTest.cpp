// The ads' overlays in a real window under a virtual display, put up by the ads demo from a
// script: a picture of each is taken and looked at where its parts are drawn.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/ads/AdOverlayLayout.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"

namespace rubble::test {
namespace {

// Owns the decoded pixels and frees them when it goes out of scope. If the file can't be loaded
// the pointer stays null, so check it before calling At.
struct Picture {
  int width = 0, height = 0;
  unsigned char* pixels = nullptr;
  // The final 3 asks for RGB whatever the PNG holds, which the three bytes a pixel in At rely on.
  explicit Picture(const std::string& file) { pixels = stbi_load(file.c_str(), &width, &height, nullptr, 3); }
  ~Picture() { stbi_image_free(pixels); }
  glm::vec3 At(glm::vec2 point) const {
    const int x = std::clamp(static_cast<int>(point.x), 0, width - 1), y = std::clamp(static_cast<int>(point.y), 0, height - 1);
    // Rows run from the top without padding: at 1280 wide, point (900, 25) starts at byte (25 x
    // 1280 + 900) x 3 = 98700.
    const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

float Brightness(glm::vec3 colour) { return (colour.x + colour.y + colour.z) / 3; }

// One run of the game takes all the pictures, and the checks afterwards compute where to look from
// the same layout code at the same screen size.
TEST(AdsScreenshotTest, EachOverlayIsDrawnInTheWindowWithItsCloseButtonWhereThePointerFindsIt) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  TempFolder folder;
  folder.Write("content/build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Ads"]})");
  folder.Write("content/scenes/Ads.json", R"({"format": "rubble-scene", "version": 1, "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Ads", "components": [{"type": "AdsDemo"}]}]})");
  const std::string shots = folder.Path().string();
  // The order matters. The first tap lands on the card and must leave it open; the second hits the
  // close button, so that the rewarded ad can follow. That ad is pictured after 1 s and again 4.2
  // s later, on either side of its reward, and is closed before the last overlay is shown.
  folder.Write("script.txt", "call Ads AdsDemo.LoadAll\nwait 1\nscreenshot " + shots + "/banner.png\n"
               "call Ads AdsDemo.ShowInterstitial\nframes 2\nscreenshot " + shots + "/interstitial.png\n"
               "tap 640 400\nframes 2\nscreenshot " + shots + "/tapped.png\n"
               "tap 1224 56\nframes 2\n"
               "call Ads AdsDemo.ShowRewarded\nwait 1\nscreenshot " + shots + "/countdown.png\n"
               "wait 4.2\nscreenshot " + shots + "/granted.png\nad close\nframes 2\n"
               "call Ads AdsDemo.ShowAppOpen\nframes 2\nscreenshot " + shots + "/appopen.png\nquit\n");
  // The virtual screen must match the 1280 x 720 used for the layouts below, or the sampled points
  // would miss. Both output streams go to one file, which the failure messages print.
  const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x720x24' ") +
                              RUBBLE_BINARY + " --content " + (folder.Path() / "content").string() +
                              " --generated '' --fps 15 --scene Ads --script " + (folder.Path() / "script.txt").string() +
                              " --prefs " + (folder.Path() / "prefs.sqlite").string() + " > " +
                              (folder.Path() / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(folder.Path() / "out.txt");
  const std::string out = ReadText(folder.Path() / "out.txt");
  // A failed script command may show only in the output, so the exit code alone is not enough.
  EXPECT_EQ(out.find("\"error\""), std::string::npos) << out;

  const glm::vec2 screen{1280, 720};
  using ads::AdOverlayLayout;
  using ads::OverlayKind;
  {
    SCOPED_TRACE("banner");
    const Picture picture(shots + "/banner.png");
    ASSERT_NE(picture.pixels, nullptr);
    // The strip spans the top at the smart height for a 720-pixel screen, over the empty scene.
    EXPECT_GT(glm::length(picture.At({900, 25}) - picture.At({900, 300})), 0.15f);
    // Below the strip the picture must match the empty scene, which bounds the banner's height to
    // less than 60 pixels.
    EXPECT_LT(glm::length(picture.At({900, 60}) - picture.At({900, 300})), 0.02f);
  }
  const AdOverlayLayout card = AdOverlayLayout::For(OverlayKind::Interstitial, screen);
  // The same checks run on both pictures, because a tap on the card must change nothing.
  for (const char* name : {"interstitial", "tapped"}) {
    SCOPED_TRACE(name);
    const Picture picture(shots + "/" + name + ".png");
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_LT(Brightness(picture.At({60, 400})), 0.1f) << "the window should be shaded around the card";
    EXPECT_GT(Brightness(picture.At(card.note.min + glm::vec2(2, -20))), 0.9f) << "the card";
    EXPECT_GT(Brightness(picture.At(card.close.min + glm::vec2(1))), 0.9f) << "the close button's frame";
    EXPECT_LT(Brightness(picture.At(card.close.Centre() + glm::vec2(-20, -20))), 0.3f);
  }
  const AdOverlayLayout rewarded = AdOverlayLayout::For(OverlayKind::Rewarded, screen);
  {
    SCOPED_TRACE("countdown");
    const Picture picture(shots + "/countdown.png");
    ASSERT_NE(picture.pixels, nullptr);
    // The same pixel is read again in the next picture: dark while the countdown runs, bright once
    // the button's frame is there.
    EXPECT_LT(Brightness(picture.At(rewarded.close.min + glm::vec2(1))), 0.1f) << "no close button yet";
    EXPECT_GT(Brightness(picture.At(card.note.min + glm::vec2(2, -20))), 0.9f) << "the card: the tap closed the interstitial";
  }
  {
    SCOPED_TRACE("granted");
    const Picture picture(shots + "/granted.png");
    ASSERT_NE(picture.pixels, nullptr);
    EXPECT_GT(Brightness(picture.At(rewarded.close.min + glm::vec2(1))), 0.9f) << "the close button after the reward";
  }
  {
    SCOPED_TRACE("app open");
    const Picture picture(shots + "/appopen.png");
    ASSERT_NE(picture.pixels, nullptr);
    const AdOverlayLayout open = AdOverlayLayout::For(OverlayKind::AppOpen, screen);
    const glm::vec3 button = picture.At(open.close.min + glm::vec2(6, 6));
    EXPECT_GT(button.x, 0.9f) << "the orange \"Continue to app\" bar";
    // White would pass the red check as well; blue at least 0.4 lower is what makes it orange.
    EXPECT_GT(button.x, button.z + 0.4f);
  }
}

}  // namespace
}  // namespace rubble::test
