/*
 * Builds sprites from recipe texts held in the tests and checks the pixels that come out. Make
 * parses and draws a recipe, Covered sums the alpha to compare areas, and PixelIs compares one
 * pixel with a tolerance. The sampled positions follow from the recipes' sizes, so changing a size
 * or view box means working them out again.
 */
#include "platform/assets/SpriteRecipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/assets/IconShapes.h"
#include "platform/scene/ContentError.h"

namespace rubble::test {
namespace {

// The file name is there for error messages; ABadRecipeNamesTheFileAndTheKey looks for it. No such
// file is opened here.
Sprite Make(const std::string& recipe) { return MakeSpriteFromRecipe(nlohmann::json::parse(recipe), "test.json"); }

// The picture's coverage in whole pixels.
double Covered(const RgbaImage& image) {
  // An edge pixel half covered counts as half, so the total can be held against a shape's true
  // area.
  double total = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) total += image.At(x, y).w / 255.0;
  return total;
}

::testing::AssertionResult PixelIs(const RgbaImage& image, int x, int y, glm::u8vec4 expected, int tolerance = 1) {
  // The default tolerance of 1 allows for rounding: a channel of 0.5 is 127.5 and may land on 127
  // or 128.
  const glm::u8vec4 got = image.At(x, y);
  for (int channel = 0; channel < 4; ++channel)
    if (std::abs(int(got[channel]) - int(expected[channel])) > tolerance)
      return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(got.x) << "," << int(got.y)
                                           << "," << int(got.z) << "," << int(got.w);
  return ::testing::AssertionSuccess();
}

TEST(SpriteRecipeTest, RoundedRectangleKeepsItsCornersInTheSlicesAndPaintsBorderAndFill) {
  // A unit is 4 pixels here: the radius becomes 16 pixels and the border 4. The fill's last two
  // digits are its alpha, 0x80 or 128.
  const Sprite sprite = Make(R"({"kind": "roundedRect", "radius": 4, "borderWidth": 1, "pixelsPerUnit": 4,
      "fill": "#ff000080", "borderColour": [0, 0, 1, 1], "gradient": {"top": [1, 1, 1, 1], "bottom": [0.5, 0.5, 0.5, 1]}})");
  // 16 pixels of corner, one more so the slice ends on plain fill, and a plain middle.
  EXPECT_EQ(sprite.sliceInset, 17);
  EXPECT_EQ(sprite.pixelsPerUnit, 4);
  // Two insets of 17 leave a middle of 2 pixels: 17 + 2 + 17 = 36.
  ASSERT_EQ(sprite.image.width, 36);
  ASSERT_EQ(sprite.image.height, 36);
  // The gradient is handed on as two shade colours, not baked in: the fill pixels checked below
  // are still plain red.
  EXPECT_EQ(sprite.shadeTop, glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(sprite.shadeBottom, glm::vec4(0.5f, 0.5f, 0.5f, 1));

  const RgbaImage& image = sprite.image;
  EXPECT_TRUE(PixelIs(image, 0, 0, {0, 0, 0, 0})) << "outside the round corner";
  EXPECT_TRUE(PixelIs(image, 0, 18, {0, 0, 255, 255})) << "the border along the edge";
  EXPECT_TRUE(PixelIs(image, 3, 18, {0, 0, 255, 255})) << "the border is 4 pixels wide";
  // The translucent fill is not laid over the border: it shows the scene through, not blue.
  EXPECT_TRUE(PixelIs(image, 4, 18, {255, 0, 0, 128}));
  EXPECT_TRUE(PixelIs(image, 18, 18, {255, 0, 0, 128}));
  EXPECT_TRUE(PixelIs(image, 35, 35, {0, 0, 0, 0}));
  // The corner's arc: on the diagonal, a pixel well inside is covered, one past the radius is not.
  EXPECT_EQ(image.At(6, 6).w, 255);
  // The arc's centre is at 16, 16. The middle of pixel 3, 3 is about 17.7 from it, past the radius
  // of 16. That of pixel 6, 6 is about 13.4 away, in the opaque border between 12 and 16, hence
  // 255 and not the fill's 128.
  EXPECT_EQ(image.At(3, 3).w, 0);
}

TEST(SpriteRecipeTest, CirclesAndRingsCoverTheirArea) {
  const Sprite circle = Make(R"({"kind": "circle", "size": 64, "fill": [0, 1, 0, 1]})");
  ASSERT_EQ(circle.image.width, 64);
  EXPECT_EQ(circle.sliceInset, 0);
  EXPECT_NEAR(Covered(circle.image), 3.14159 * 32 * 32, 10);
  EXPECT_TRUE(PixelIs(circle.image, 32, 32, {0, 255, 0, 255}));
  EXPECT_TRUE(PixelIs(circle.image, 2, 2, {0, 0, 0, 0}));

  const Sprite ring = Make(R"({"kind": "ring", "size": 64, "thickness": 8})");
  // The thickness goes inwards from the radius of 32 and leaves a hole of radius 24, so about 1407
  // pixels are covered.
  EXPECT_NEAR(Covered(ring.image), 3.14159 * (32 * 32 - 24 * 24), 10);
  EXPECT_EQ(ring.image.At(32, 32).w, 0) << "a ring's middle is open";
  EXPECT_TRUE(PixelIs(ring.image, 4, 32, {255, 255, 255, 255}));
  EXPECT_EQ(ring.image.At(12, 32).w, 0);

  const Sprite bordered = Make(R"({"kind": "circle", "size": [40, 20], "borderWidth": 3, "borderColour": "#000000"})");
  EXPECT_EQ(bordered.image.width, 40);
  EXPECT_EQ(bordered.image.height, 20);
  // The radius is 10, half the shorter side, about the centre 20, 10. Row 1 lies 8.5 from it, in
  // the border; column 5 lies 14.5 away, outside the circle.
  EXPECT_TRUE(PixelIs(bordered.image, 20, 1, {0, 0, 0, 255})) << "the circle fits the shorter side, centred";
  EXPECT_TRUE(PixelIs(bordered.image, 20, 10, {255, 255, 255, 255}));
  EXPECT_EQ(bordered.image.At(5, 10).w, 0);
}

TEST(SpriteRecipeTest, EveryIconDrawsAPictureInItsSquare) {
  for (std::string_view name : IconNames()) {
    const Sprite icon = Make(R"({"kind": "icon", "size": 48, "icon": ")" + std::string(name) + R"("})");
    const double share = Covered(icon.image) / (48.0 * 48.0);
    // Wide bounds that catch a blank icon or a solid square: of 2304 pixels, between about 184 and
    // 1613 must be covered.
    EXPECT_GT(share, 0.08) << name;
    EXPECT_LT(share, 0.7) << name;
    // Icons keep inside their square with a margin, so neighbours in a row do not touch.
    for (int i = 0; i < 48; ++i) {
      EXPECT_EQ(icon.image.At(i, 0).w, 0) << name << " touches the top";
      EXPECT_EQ(icon.image.At(0, i).w, 0) << name << " touches the left";
      EXPECT_EQ(icon.image.At(i, 47).w, 0) << name << " touches the bottom";
      EXPECT_EQ(icon.image.At(47, i).w, 0) << name << " touches the right";
    }
  }
}

TEST(SpriteRecipeTest, IconsShowTheirShapes) {
  // One pixel, as column and row, that must be solid and one that must be clear at size 96. The
  // checks want exactly 255 and 0, so pick points away from the smoothed edges.
  const struct {
    const char* icon;
    glm::ivec2 covered;
    glm::ivec2 open;
  } cases[] = {
      {"play", {40, 48}, {80, 16}},     {"pause", {30, 48}, {48, 48}},  {"cross", {48, 48}, {48, 12}},
      {"tick", {38, 70}, {20, 20}},     {"eye", {48, 48}, {48 + 15, 48}}, {"gear", {48, 20}, {48, 48}},
      {"star", {48, 30}, {20, 80}},     {"arrow", {30, 48}, {30, 25}},  {"speakerMuted", {78, 48}, {78, 20}},
      {"speakerWaves", {80, 48}, {72, 48}},
  };
  for (const auto& each : cases) {
    const Sprite icon = Make(R"({"kind": "icon", "size": 96, "icon": ")" + std::string(each.icon) + R"("})");
    EXPECT_EQ(icon.image.At(each.covered.x, each.covered.y).w, 255) << each.icon;
    EXPECT_EQ(icon.image.At(each.open.x, each.open.y).w, 0) << each.icon;
  }
  // The plain speaker has nothing where the muted one has its cross.
  const Sprite speaker = Make(R"({"kind": "icon", "size": 96, "icon": "speaker"})");
  EXPECT_EQ(speaker.image.At(78, 48).w, 0);
}

TEST(SpriteRecipeTest, IconsTakeTheirColourAndTurn) {
  const Sprite red = Make(R"({"kind": "icon", "size": 32, "icon": "play", "colour": [1, 0, 0, 1]})");
  EXPECT_TRUE(PixelIs(red.image, 12, 16, {255, 0, 0, 255}));

  // The arrow is symmetric top to bottom, so half a turn mirrors it left to right.
  const Sprite arrow = Make(R"({"kind": "icon", "size": 32, "icon": "arrow"})");
  const Sprite back = Make(R"({"kind": "icon", "size": 32, "icon": "arrow", "rotate": 180})");
  // Half a turn takes x, y to 31 - x, 31 - y, and the symmetry lets the row stay y. A difference
  // of up to 2 in alpha passes as rounding.
  int differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) differing += std::abs(arrow.image.At(x, y).w - back.image.At(31 - x, y).w) > 2;
  EXPECT_EQ(differing, 0);
  // A quarter turn clockwise points it down: its head, the widest part, is near the bottom.
  const Sprite down = Make(R"({"kind": "icon", "size": 32, "icon": "arrow", "rotate": 90})");
  const auto rowCover = [&](int y) {
    int covered = 0;
    for (int x = 0; x < 32; ++x) covered += down.image.At(x, y).w > 128;
    return covered;
  };
  EXPECT_GT(rowCover(20), rowCover(8) * 2);
}

TEST(SpriteRecipeTest, ShapesArePaintedInOrderAndCutsErase) {
  // Ten view box units over 40 pixels make 4 pixels a unit. The yellow circle reaches 8 pixels
  // from 20, 20 and the cut 4, so row 26 is still yellow; the green line about 9 fills rows 34 to
  // 37.
  const Sprite sprite = Make(R"({"kind": "shapes", "size": 40, "viewBox": [10, 10], "shapes": [
      {"type": "rect", "min": [0, 0], "max": [10, 10], "colour": [0, 0, 1, 1]},
      {"type": "circle", "centre": [5, 5], "radius": 2, "colour": [1, 1, 0, 1]},
      {"type": "circle", "centre": [5, 5], "radius": 1, "cut": true},
      {"type": "line", "points": [[0, 9], [10, 9]], "width": 1, "colour": "#00ff00"},
      {"type": "polygon", "points": [[0, 0], [3, 0], [0, 3]], "colour": [1, 0, 0, 0.5]}]})");
  const RgbaImage& image = sprite.image;
  EXPECT_TRUE(PixelIs(image, 30, 10, {0, 0, 255, 255}));
  EXPECT_TRUE(PixelIs(image, 20, 26, {255, 255, 0, 255}));
  // The cut clears the blue rectangle as well as the yellow circle, since it comes after both.
  EXPECT_TRUE(PixelIs(image, 20, 20, {0, 0, 0, 0})) << "the cut shows through to the scene";
  EXPECT_TRUE(PixelIs(image, 20, 36, {0, 255, 0, 255}));
  // Half-transparent red over blue: half of each, opaque.
  EXPECT_TRUE(PixelIs(image, 2, 2, {128, 0, 128, 255}, 2));
}

// Shapes reaching far past the view box, further than a pixel index can count, are painted
// where they cross the picture.
TEST(SpriteRecipeTest, ShapesFarPastTheViewBoxArePaintedWhereTheyCrossThePicture) {
  struct Far {
    const char* shape;
    int x, y;
  };
  // The polygon's first edge hardly leaves the top and its last runs down the left side, so pixel
  // 4, 8 is inside. The line, 2 units wide about 5, covers rows 16 to 23.
  const Far kFar[] = {
      {R"({"type": "rect", "min": [-1e30, -1e30], "max": [1e30, 1e30]})", 39, 0},
      {R"({"type": "polygon", "points": [[0, 0], [5555555555555555555513, 2], [0, 1e25]]})", 4, 8},
      {R"({"type": "line", "points": [[-1e15, 5], [1e15, 5]], "width": 2})", 30, 20},
  };
  for (const Far& far : kFar) {
    SCOPED_TRACE(far.shape);
    // Inserted at index 1, just after the opening brace, so the shapes above need no colour of
    // their own.
    const Sprite sprite = Make(R"({"kind": "shapes", "size": 40, "viewBox": [10, 10], "shapes": [)" +
                               std::string(far.shape).insert(1, R"("colour": [0, 0, 1, 1], )") + "]}");
    EXPECT_TRUE(PixelIs(sprite.image, far.x, far.y, {0, 0, 255, 255}));
  }
}

TEST(SpriteRecipeTest, ABadRecipeNamesTheFileAndTheKey) {
  // Messages are matched in part. List positions count from 0, so [1] is the second shape. A ring
  // of size 64 has a radius of 32, which a thickness of 40 exceeds.
  const struct {
    const char* recipe;
    const char* message;
  } cases[] = {
      {R"({"radius": 3})", "test.json: \"kind\" must be"},
      {R"({"kind": "hexagon"})", "\"kind\": \"hexagon\" is not"},
      {R"({"kind": "roundedRect", "radius": -1})", "\"radius\": -1 is out of range"},
      {R"({"kind": "roundedRect", "corner": 2})", "unknown key \"corner\""},
      {R"({"kind": "roundedRect", "fill": "#12"})", "\"fill\": bad colour"},
      {R"({"kind": "roundedRect", "gradient": {"middle": [1, 1, 1, 1]}})", "\"gradient\": unknown key \"middle\""},
      {R"({"kind": "circle", "size": 0})", "\"size\": 0 is out of range"},
      {R"({"kind": "circle", "size": 5000})", "\"size\": 5000 is out of range"},
      {R"({"kind": "ring", "size": 64, "thickness": 40})", "\"thickness\": 40 is out of range"},
      {R"({"kind": "icon"})", "\"icon\" is missing"},
      {R"({"kind": "icon", "icon": "dragon"})", "no icon \"dragon\" (there are arrow, play,"},
      {R"({"kind": "shapes", "shapes": [{"type": "circle", "centre": [1, 1]}, {"type": "blob"}]})",
       "\"shapes\"[1].type: \"blob\" is not"},
      {R"({"kind": "shapes", "shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})",
       "\"shapes\"[0].points: expected a list of at least 3 points"},
      {R"({"kind": "shapes", "shapes": [{"type": "rect", "min": [0, 0]}]})", "\"shapes\"[0]: \"max\" is missing"},
      {R"({"kind": "shapes"})", "\"shapes\" must be a list"},
  };
  for (const auto& each : cases) {
    try {
      // Only ContentError is caught; another exception would end the loop and fail the test.
      // ADD_FAILURE does not, so one accepted recipe does not hide the cases after it.
      Make(each.recipe);
      ADD_FAILURE() << "accepted " << each.recipe;
    } catch (const ContentError& error) {
      EXPECT_NE(std::string(error.what()).find(each.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace rubble::test
