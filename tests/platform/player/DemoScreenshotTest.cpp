// The demo scene in a real window under a virtual display: a picture is taken and looked at.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

struct Picture {
  int width = 0, height = 0;
  unsigned char* pixels = nullptr;
  ~Picture() { stbi_image_free(pixels); }
  // The average colour of a box given in fractions of the picture.
  glm::vec3 Average(float x0, float y0, float x1, float y1) const {
    glm::dvec3 sum(0);
    int count = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
        sum += glm::dvec3(p[0], p[1], p[2]);
        ++count;
      }
    return glm::vec3(sum / static_cast<double>(count > 0 ? count : 1)) / 255.0f;
  }
  // How many pixels of the box are within `tolerance` of `colour`.
  int Near(float x0, float y0, float x1, float y1, glm::vec3 colour, float tolerance) const {
    int count = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x) {
        const unsigned char* p = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
        if (glm::length(glm::vec3(p[0], p[1], p[2]) / 255.0f - colour) < tolerance) ++count;
      }
    return count;
  }
};

bool HasVirtualDisplay() { return std::system("command -v xvfb-run > /dev/null 2>&1") == 0; }

TEST(DemoScreenshotTest, TheDemoSceneShowsSkyGroundLightAndItsInterface) {
  if (!HasVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  TempFolder folder;
  const std::string shot = (folder.Path() / "demo.png").string();
  const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x720x24' ") +
                              RUBBLE_BINARY +
                              " --scene Demo --screenshot " + shot + " --after 1 --prefs " +
                              (folder.Path() / "prefs.sqlite").string() + " > " +
                              (folder.Path() / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "the game did not take its picture";

  Picture picture;
  picture.pixels = stbi_load(shot.c_str(), &picture.width, &picture.height, nullptr, 3);
  ASSERT_NE(picture.pixels, nullptr) << "no PNG was written";
  EXPECT_EQ(picture.width, 1280);
  EXPECT_EQ(picture.height, 720);

  // The sky fills the top, bluer toward the zenith; the grass fills the bottom.
  const glm::vec3 sky = picture.Average(0.7f, 0.0f, 1.0f, 0.1f);
  EXPECT_GT(sky.z, sky.x + 0.2f) << "the top should be blue sky";
  const glm::vec3 ground = picture.Average(0.0f, 0.85f, 0.3f, 1.0f);
  EXPECT_GT(ground.y, ground.x + 0.1f) << "the bottom should be green ground";
  EXPECT_GT(ground.y, ground.z + 0.1f);
  // The lamp lights the ground around its foot warmer than the grass far from it.
  const glm::vec3 lit = picture.Average(0.42f, 0.52f, 0.46f, 0.55f);
  const glm::vec3 unlit = picture.Average(0.05f, 0.52f, 0.09f, 0.55f);
  EXPECT_GT(lit.x, unlit.x + 0.1f) << "the point light should show";

  // The button (orange, at 44..224 x 110..174 on a 1280x720 screen) carries its dark label,
  // and the panel's title is drawn in white.
  const float bx0 = 44 / 1280.0f, bx1 = 224 / 1280.0f, by0 = 110 / 720.0f, by1 = 174 / 720.0f;
  EXPECT_GT(picture.Near(bx0, by0, bx1, by1, {0.95f, 0.68f, 0.25f}, 0.2f), 3000) << "the button should be drawn";
  EXPECT_GT(picture.Near(bx0 + 0.02f, by0 + 0.01f, bx1 - 0.02f, by1 - 0.01f, {0.15f, 0.1f, 0.05f}, 0.25f), 150)
      << "the button's label should be drawn";
  EXPECT_GT(picture.Near(40 / 1280.0f, 40 / 720.0f, 200 / 1280.0f, 85 / 720.0f, {1, 1, 1}, 0.15f), 300)
      << "the title should be drawn";
}

TEST(DemoScreenshotTest, AScriptInTheWindowHearsTheFirstScenesSoundsAsHeadless) {
  if (!HasVirtualDisplay()) GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  TempFolder folder;
  folder.Write("script.txt", "frames 1\n");
  const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x720x24' ") +
                              RUBBLE_BINARY + " --scene Demo --script " + (folder.Path() / "script.txt").string() +
                              " --prefs " + (folder.Path() / "prefs.sqlite").string() + " > " +
                              (folder.Path() / "out.txt").string() + " 2> " + (folder.Path() / "err.txt").string();
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(folder.Path() / "err.txt");
  bool looped = false;
  for (const nlohmann::json& line : ParseLines(ReadText(folder.Path() / "out.txt")))
    looped = looped || (line.is_object() && line.value("sound", "") == "demoLoop");
  EXPECT_TRUE(looped) << "the demo's loop starts as the scene loads";
}

}  // namespace
}  // namespace rubble::test
