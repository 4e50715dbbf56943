/*
 * Checks how screen rectangles follow from anchors, pivots and a canvas's scale. The first test
 * builds one tree of objects and asks for their rectangles at two screen sizes; the second varies
 * the screen and the match value and reads the scale factor. Layout values are in canvas units
 * with y upwards, while the expected rectangles are in pixels measured down from the top left.
 */
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Canvas.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

struct Layout {
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

RectTransform& Place(SceneObject& object, const Layout& layout) {
  RectTransform& rect = object.AddComponent<RectTransform>();
  rect.anchorMin = layout.anchorMin;
  rect.anchorMax = layout.anchorMax;
  rect.pivot = layout.pivot;
  rect.sizeDelta = layout.sizeDelta;
  rect.anchoredPosition = layout.anchoredPosition;
  return rect;
}

class RectLayoutTest : public EngineTest {};

TEST_F(RectLayoutTest, RectanglesFollowTheirAnchorsAndPivotOnScreensOfTwoSizes) {
  // An 800x600 canvas matched by width: 2 pixels a unit on 1600x1200, 1 on 800x300.
  SceneObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  Place(root, {{0, 0}, {0, 0}, {0, 0}, {5, 5}, {99, 99}});  // a canvas's own rectangle is the screen
  SceneObject& centred = world.CreateObject("Centred", &root);
  Place(centred, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}});
  SceneObject& corner = world.CreateObject("Corner", &root);
  // On 800x600 units the anchor is (800, 600), so the pivot lands at (790, 580): the left edge is
  // at 690 and the top 20 below the screen's. At 2 pixels a unit that is {1380, 40} with size
  // {200, 80}.
  Place(corner, {{1, 1}, {1, 1}, {1, 1}, {100, 40}, {-10, -20}});
  SceneObject& inset = world.CreateObject("Inset", &corner);
  // Stretched anchors make sizeDelta a difference from the parent's size: 100 - 10 by 40 - 10
  // gives 90x30, which lies 5 units inside Corner on every side.
  Place(inset, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {0, 0}});
  SceneObject& strip = world.CreateObject("Strip", &root);
  // Stretched across but not upwards: 800 - 20 = 780 wide, a plain 50 high, 10 above the bottom.
  // On the 300 pixel high screen its top is 300 - 10 - 50 = 240.
  Place(strip, {{0, 0}, {1, 0}, {0.5f, 0}, {-20, 50}, {0, 10}});
  SceneObject& group = world.CreateObject("Group", &root);  // no rectangle of its own
  SceneObject& badge = world.CreateObject("Badge", &group);
  Place(badge, {{0, 1}, {0, 1}, {0, 1}, {10, 10}, {5, -5}});
  SceneObject& loose = world.CreateObject("Loose");
  Place(loose, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});

  const struct {
    SceneObject* object;
    PixelRect large, small;  // {left, top}, {width, height}
  } cases[] = {
      {&root, {{0, 0}, {1600, 1200}}, {{0, 0}, {800, 300}}},
      {&centred, {{700, 550}, {200, 100}}, {{350, 125}, {100, 50}}},
      {&corner, {{1380, 40}, {200, 80}}, {{690, 20}, {100, 40}}},
      {&inset, {{1390, 50}, {180, 60}}, {{695, 25}, {90, 30}}},
      {&strip, {{20, 1080}, {1560, 100}}, {{10, 240}, {780, 50}}},
      {&group, {{0, 0}, {1600, 1200}}, {{0, 0}, {800, 300}}},
      {&badge, {{10, 10}, {20, 20}}, {{5, 5}, {10, 10}}},
  };
  for (const bool large : {true, false}) {
    // No frame runs between the resize and the queries, so the answers have to follow the current
    // screen size by themselves.
    engine.GetScreen().SetSize(large ? 1600 : 800, large ? 1200 : 300);
    for (const auto& each : cases) {
      const PixelRect expected = large ? each.large : each.small;
      const auto rect = RectTransform::ScreenRectOf(*each.object);
      ASSERT_TRUE(rect) << each.object->Path();
      const std::string where = each.object->Path() + (large ? " on 1600x1200" : " on 800x300");
      EXPECT_FLOAT_EQ(rect->min.x, expected.min.x) << where;
      EXPECT_FLOAT_EQ(rect->min.y, expected.min.y) << where;
      EXPECT_FLOAT_EQ(rect->size.x, expected.size.x) << where;
      EXPECT_FLOAT_EQ(rect->size.y, expected.size.y) << where;
    }
  }
  EXPECT_FALSE(RectTransform::ScreenRectOf(loose)) << "no canvas above";
}

TEST_F(RectLayoutTest, TheCanvasScalesByWidthByHeightOrGeometricallyBetween) {
  Canvas& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
  // At 800x300 the width ratio is 1 and the height ratio 0.5, so a match of 0.5 gives sqrt(1 *
  // 0.5). At 3200x150 the ratios 4 and 0.25 cancel out to 1.
  const struct {
    glm::ivec2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1600, 1200}, 0, 2},       {{1600, 1200}, 1, 2},   {{800, 300}, 0, 1},
      {{800, 300}, 1, 0.5f},      {{800, 300}, 0.5f, std::sqrt(0.5f)},
      {{3200, 150}, 0.5f, 1},     {{800, 300}, 7, 0.5f},  // out of range counts as 1
  };
  for (const auto& each : cases) {
    engine.GetScreen().SetSize(each.screen.x, each.screen.y);
    canvas.matchWidthOrHeight = each.match;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), each.scale)
        << each.screen.x << "x" << each.screen.y << " match " << each.match;
  }
}

}  // namespace
}  // namespace rubble::test
