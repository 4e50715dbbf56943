/*
 * Builds small canvases in a test world, paints them into a draw list and reads the finished quads
 * back, so the checks are made on vertices and batches. The helpers turn a quad's number into its
 * position, colour and greyness; a test then changes the world, paints again and compares. Quad
 * numbers follow the paint order, so adding or moving a box in a test shifts the numbers its
 * checks use. Some tests give the painter a missing or damaged font and count what it logs.
 */
#include "platform/render/UiPainter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/UiFixture.h"

namespace rubble::test {
namespace {

// Read from the system, so the tests that draw text need the font installed at this path.
// DamagedFontTest also takes its bytes as the raw material for its broken fonts.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UiPainterTest : public UiTest {
protected:
  void Paint() { painter.Paint(engine.GetWorld(), list); }
  std::size_t Quads() const { return list.QuadCount(); }
  // A quad is four vertices in a row: corner 3 of quad 2 is vertex 2 * 4 + 3 = 11. Corner 0 is the
  // top left and corner 3 the bottom right, which is why the helpers below need just those two.
  const UiVertex& Corner(std::size_t quad, int corner) const { return list.Vertices()[quad * 4 + static_cast<std::size_t>(corner)]; }
  glm::vec2 Min(std::size_t quad) const { return Corner(quad, 0).position; }
  glm::vec2 Max(std::size_t quad) const { return Corner(quad, 3).position; }
  glm::vec4 Top(std::size_t quad) const { return Corner(quad, 0).colour; }
  glm::vec4 Bottom(std::size_t quad) const { return Corner(quad, 3).colour; }
  float Grey(std::size_t quad) const { return Corner(quad, 0).grey; }
  // The colour `quad` was given, as the test's marks: the red channel times ten.
  int Mark(std::size_t quad) const { return static_cast<int>(std::lround(Top(quad).x * 10)); }

  // Keeps the mark in the red channel, where Mark finds it again: 3 is stored as 0.3, and 0.3 * 10
  // is rounded back to 3. The rounding absorbs the float error.
  SceneObject& Marked(const std::string& name, SceneObject& parent, glm::vec2 topLeft, glm::vec2 size, int mark) {
    SceneObject& box = MakeBox(name, parent, topLeft, size);
    box.GetComponent<Image>()->colour = {static_cast<float>(mark) / 10, 0, 0, 1};
    return box;
  }
  Text& AddText(SceneObject& object, const std::string& text, int32_t size) {
    Text& added = object.AddComponent<Text>();
    added.text = text;
    added.fontSize = size;
    added.alignment = TextAlignment::Centre;
    return added;
  }

  UiPainter painter{engine.Sprites(), kDejaVu, engine.Log()};
  // Shared by successive paints. The tests rely on a new paint replacing the old quads, so numbers
  // start from 0 again.
  UiDrawList list;
};

// The marks are numbered in the order they should be painted. The two 8s must not appear, one
// being inactive and the other having its image disabled, and 9 comes last although its canvas was
// created first.
TEST_F(UiPainterTest, DrawsCanvasesByOrderAndTheirObjectsParentsFirst) {
  SceneObject& front = MakeCanvas("Front", 1);  // first in the hierarchy, but drawn over the others
  Marked("Cover", front, {350, 350}, {100, 100}, 9);
  SceneObject& back = MakeCanvas("Back", 0);
  SceneObject& panel = Marked("Panel", back, {10, 20}, {400, 400}, 1);
  Marked("Grandchild", Marked("Child", panel, {100, 100}, {100, 100}, 2), {5, 5}, {10, 10}, 3);
  Marked("Later", panel, {150, 150}, {100, 100}, 4);
  Marked("Hidden", panel, {20, 20}, {50, 50}, 8).SetActive(false);
  Marked("Off", panel, {20, 300}, {50, 50}, 8).GetComponent<Image>()->SetEnabled(false);
  Marked("Inner", MakeBox("Frame", panel, {200, 20}, {80, 80}, false), {1, 2}, {30, 30}, 5);
  SceneObject& side = MakeCanvas("Side", 0);  // as low as Back, later in the hierarchy
  Marked("Box", side, {380, 0}, {40, 40}, 6);
  SceneObject& nested = world.CreateObject("Nested", &side);
  // The 5 is above Front's 1, so if this canvas were sorted on its own, Part would be painted
  // after Cover and 7 would follow 9.
  nested.AddComponent<Canvas>().sortOrder = 5;  // a canvas below another is a part of it
  Marked("Part", nested, {0, 0}, {10, 10}, 7);

  Paint();
  std::vector<int> order;
  for (std::size_t quad = 0; quad < Quads(); ++quad) order.push_back(Mark(quad));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9}));
  EXPECT_EQ(Min(0), glm::vec2(10, 20));
  EXPECT_EQ(Max(0), glm::vec2(410, 420));
  // The offsets add up: 10 + 100 + 5 = 115 across and 20 + 100 + 5 = 125 down.
  EXPECT_EQ(Min(2), glm::vec2(115, 125)) << "the grandchild within the child within the panel";
  // The panel's (10, 20), the frame's (200, 20) and Inner's own (1, 2) make (211, 42), so a frame
  // that draws nothing still moves its children.
  EXPECT_EQ(Min(4), glm::vec2(211, 42)) << "an object without a rect transform takes its parent's rectangle";
  // Plain rectangles sample one point of the white patch.
  EXPECT_EQ(Corner(0, 0).uv, Corner(0, 3).uv);
  EXPECT_EQ(list.Batches().size(), 1u);

  // Cover was the last quad, so with Front off the last one must be Part, marked 7.
  front.GetComponent<Canvas>()->SetEnabled(false);
  Paint();
  EXPECT_EQ(Mark(Quads() - 1), 7) << "a disabled canvas draws nothing";
}

TEST_F(UiPainterTest, ButtonsAndSlidersTintWhatIsAtAndBelowThem) {
  SceneObject& canvas = MakeCanvas("Canvas");
  // White images, so what is drawn is the look alone.
  SceneObject& bar = MakeBox("Bar", canvas, {0, 0}, {600, 200});
  SceneObject& play = MakeBox("Play", bar, {10, 10}, {200, 80});
  Button& button = play.AddComponent<Button>();
  MakeBox("Label", play, {10, 10}, {50, 20});
  SceneObject& track = MakeBox("Track", bar, {300, 10}, {200, 20});
  Slider& slider = track.AddComponent<Slider>();
  MakeBox("Handle", track, {0, 0}, {20, 20});

  // Each quad's colour over the image's own: the look it was given.
  const auto looks = [&] {
    // Paints afresh on each call, so a change to the world shows in the next set of tints.
    Paint();
    std::vector<glm::vec4> tints;
    for (std::size_t quad = 0; quad < Quads(); ++quad) tints.push_back(Top(quad));
    return tints;
  };
  const glm::vec4 normal = UiPainter::LookTint(SelectableLook::Normal);
  const glm::vec4 pressed = UiPainter::LookTint(SelectableLook::Pressed);
  const glm::vec4 disabled = UiPainter::LookTint(SelectableLook::Disabled);
  EXPECT_NE(pressed, normal);
  EXPECT_LT(pressed.x, 1) << "pressed is darker";
  EXPECT_GT(UiPainter::LookGrey(SelectableLook::Disabled), 0.5f) << "disabled is greyed";
  // Makes a predicate for one expected tint, with a small tolerance because the colours are
  // floats.
  const auto same = [](glm::vec4 tint) { return [tint](glm::vec4 got) { return glm::all(glm::epsilonEqual(got, tint, 1e-3f)); }; };

  std::vector<glm::vec4> tints = looks();
  // Parents come first, so the quads are 0 the bar, 1 the button, 2 its label, 3 the track and 4
  // its handle. The indices below depend on this.
  ASSERT_EQ(tints.size(), 5u);
  for (const glm::vec4& tint : tints) EXPECT_TRUE(same(normal)(tint));

  // The label covers (20, 20) to (70, 40), as its offset is added to the button's. The press lands
  // on the child and must still reach the button above it.
  engine.Input().QueueDown({30, 30});  // on the label, below the button
  // Queued input takes effect when a frame runs, so the frame has to come before the repaint.
  Frames(1);
  tints = looks();
  EXPECT_TRUE(same(normal)(tints[0])) << "the bar is above the button";
  EXPECT_TRUE(same(pressed)(tints[1]));
  EXPECT_TRUE(same(pressed)(tints[2]));
  EXPECT_TRUE(same(normal)(tints[3]));
  EXPECT_EQ(Grey(1), 0);
  engine.Input().QueueUp({30, 30});
  Frames(1);
  tints = looks();
  EXPECT_TRUE(same(normal)(tints[1])) << "let go";

  slider.interactable = false;
  // Within both the track, which starts at (300, 10), and the 20 by 20 handle at its left end.
  engine.Input().QueueDown({305, 15});
  Frames(1);
  tints = looks();
  EXPECT_TRUE(same(disabled)(tints[3])) << "a disabled slider does not look pressed";
  EXPECT_TRUE(same(disabled)(tints[4]));
  EXPECT_FLOAT_EQ(Grey(3), UiPainter::LookGrey(SelectableLook::Disabled));
  EXPECT_FLOAT_EQ(Grey(4), UiPainter::LookGrey(SelectableLook::Disabled));
  EXPECT_EQ(Grey(1), 0);
  // Ends this press before the button is looked at again.
  engine.Input().QueueUp({305, 15});
  Frames(1);

  button.interactable = false;
  // Both switches are set on purpose: a button that is merely not interactable would give the
  // disabled look, and disabling the component takes that look away from it and its label.
  button.SetEnabled(false);  // a button that is switched off has no look of its own
  tints = looks();
  EXPECT_TRUE(same(normal)(tints[1]));
  EXPECT_TRUE(same(normal)(tints[2]));
}

TEST_F(UiPainterTest, RoundedSpritesKeepTheirCornersAndShadeTheWholeHeight) {
  SceneObject& canvas = MakeCanvas("Canvas");
  canvas.GetComponent<Canvas>()->referenceResolution = {640, 360};  // two pixels a unit
  SceneObject& box = MakeBox("Box", canvas, {5, 10}, {100, 40});
  box.GetComponent<Image>()->sprite = SpriteRef("rounded");
  Paint();
  // The recipe's corner is 4 units at 2 pixels a unit: 8 texels and one more; 9 pixels here.
  ASSERT_EQ(Quads(), 9u);
  // At two pixels a unit the box runs from (10, 20) to (210, 100). The nine quads go row by row: 0
  // is the top left corner, 4 the middle and 8 the bottom right corner, so the middle spans 19 to
  // 201 across and 29 to 91 down.
  EXPECT_EQ(Min(0), glm::vec2(10, 20));
  EXPECT_EQ(Max(0), glm::vec2(19, 29));
  EXPECT_EQ(Min(4), glm::vec2(19, 29));
  EXPECT_EQ(Max(4), glm::vec2(201, 91));
  EXPECT_EQ(Max(8), glm::vec2(210, 100));
  const glm::vec2 page = painter.Atlas().PageSize(0);
  // Texture coordinates times the page size give texels: 9 texels over 9 pixels is one to one.
  EXPECT_NEAR((Corner(0, 3).uv.x - Corner(0, 0).uv.x) * page.x, 9, 1e-3f) << "the corner is not stretched";
  EXPECT_NEAR((Corner(8, 3).uv.y - Corner(8, 0).uv.y) * page.y, 9, 1e-3f);
  // The recipe's gradient goes from red at the top edge to blue at the bottom one.
  EXPECT_EQ(Top(0), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(Bottom(8), glm::vec4(0, 0, 1, 1));
  // Quad 3 starts the middle row, 9 pixels down a height of 80, so its top is 9/80 of the way from
  // red to blue. The gradient runs over the whole box and does not restart in each row.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(Top(3), glm::mix(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1), 9.0f / 80), 1e-5f)));

  // Smaller than its two corners: they shrink to meet, and the middle has nothing to draw.
  box.GetComponent<RectTransform>()->sizeDelta = {3, 3};
  Paint();
  // Three units are 6 pixels, less than two corners of 9, so each corner gets 3. The middle row
  // and column are then empty and leave out five of the nine quads.
  ASSERT_EQ(Quads(), 4u);
  for (std::size_t quad = 0; quad < 4; ++quad) EXPECT_EQ(Max(quad) - Min(quad), glm::vec2(3, 3)) << quad;
}

TEST_F(UiPainterTest, AnUnknownSpriteIsAPlainRectangleLoggedOnce) {
  SceneObject& canvas = MakeCanvas("Canvas");
  SceneObject& box = MakeBox("Box", canvas, {0, 0}, {50, 50});
  box.GetComponent<Image>()->sprite = SpriteRef("no/such");
  box.GetComponent<Image>()->colour = {0.5f, 0.25f, 1, 0.5f};
  Paint();
  // The second paint meets the same missing sprite and must add neither a quad nor another error.
  Paint();
  ASSERT_EQ(Quads(), 1u);
  EXPECT_EQ(Top(0), glm::vec4(0.5f, 0.25f, 1, 0.5f));
  EXPECT_EQ(Corner(0, 0).uv, Corner(0, 3).uv);
  EXPECT_EQ(Max(0), glm::vec2(50, 50));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("Sprite \"no/such\"", LogLevel::Error));
}

TEST_F(UiPainterTest, QuadsOnOnePageShareADrawCall) {
  SceneObject& canvas = MakeCanvas("Canvas");
  MakeBox("Plain", canvas, {0, 0}, {50, 50});
  MakeBox("Dot", canvas, {0, 0}, {50, 50}).GetComponent<Image>()->sprite = SpriteRef("dot");
  AddText(MakeBox("Label", canvas, {0, 0}, {200, 50}, false), "Text", 20);
  Paint();
  // One plain box, one dot and the four letters of the label, whose own box has no image.
  EXPECT_EQ(Quads(), 6u);
  ASSERT_EQ(list.Batches().size(), 1u);
  EXPECT_EQ(list.Batches()[0].quadCount, 6u);

  // A picture too big for page 0 goes on a page of its own, which breaks the run.
  MakeBox("Large", canvas, {0, 0}, {50, 50}).GetComponent<Image>()->sprite = SpriteRef("large");
  MakeBox("After", canvas, {0, 0}, {50, 50});
  Paint();
  // Paint order is kept, so After cannot join the first run although it uses the same page. The
  // runs are quads 0 to 5, quad 6 and quad 7.
  ASSERT_EQ(list.Batches().size(), 3u);
  EXPECT_EQ(list.Batches()[0].page, 0);
  EXPECT_EQ(list.Batches()[1].page, 1);
  EXPECT_EQ(list.Batches()[1].firstQuad, 6u);
  EXPECT_EQ(list.Batches()[1].quadCount, 1u);
  EXPECT_EQ(list.Batches()[2].page, 0);
}

TEST_F(UiPainterTest, TextsAreDrawnOnWholePixelsAtTheCanvasScale) {
  SceneObject& canvas = MakeCanvas("Canvas");
  // The fractional left edge makes the test meaningful: glyphs placed straight from 50.3 would
  // miss the pixel grid.
  SceneObject& label = MakeBox("Label", canvas, {50.3f, 60}, {200, 40}, false);
  Text& text = AddText(label, "H i", 20);
  text.colour = {0.2f, 0.4f, 0.6f, 0.8f};
  Paint();
  ASSERT_EQ(Quads(), 2u) << "a space has nothing to draw";
  for (std::size_t quad = 0; quad < 2; ++quad) {
    EXPECT_EQ(Min(quad), glm::round(Min(quad)));
    EXPECT_EQ(Top(quad), text.colour);
    EXPECT_GE(Min(quad).x, 50);
    EXPECT_LE(Max(quad).x, 250);
  }
  // Centred: as much room on the left of H as on the right of i, to a pixel or two.
  EXPECT_NEAR(Min(0).x - 50.3f, 250.3f - Max(1).x, 3);
  // Taken from the regular face at one pixel a unit, as the base for the bold and scaled
  // comparisons.
  const float height = Max(0).y - Min(0).y;
  const float width = Max(0).x - Min(0).x;

  text.bold = true;
  Paint();
  EXPECT_GT(Max(0).x - Min(0).x, width) << "the bold face is heavier";

  // Bold is undone first, so the scale is the one thing that differs from the saved height.
  text.bold = false;
  canvas.GetComponent<Canvas>()->referenceResolution = {640, 360};
  Paint();
  EXPECT_NEAR(Max(0).y - Min(0).y, height * 2, 2) << "twice the size at two pixels a unit";
}

TEST_F(UiPainterTest, WithoutAFontTextsAreLeftOutAndThatIsSaidOnce) {
  // A painter of its own, as the fixture's was given a real font path.
  UiPainter fontless(engine.Sprites(), "/no/such/font.ttf", engine.Log());
  SceneObject& canvas = MakeCanvas("Canvas");
  AddText(MakeBox("Label", canvas, {0, 0}, {200, 50}), "Text", 20);
  fontless.Paint(engine.GetWorld(), list);
  fontless.Paint(engine.GetWorld(), list);
  EXPECT_EQ(Quads(), 1u) << "the image still is";
  EXPECT_FALSE(fontless.HasFont());
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("/no/such/font.ttf", LogLevel::Error));
}

TEST_F(UiPainterTest, APanelHoldsItsLines) {
  painter.PaintPanel({"60 fps", "16.7 ms avg, 17.0 ms worst"}, {1280, 720}, list);
  // The two lines have 5 and 21 visible characters, so the panel and its glyphs pass this bound
  // easily, while a panel with its text missing fails.
  ASSERT_GT(Quads(), 10u);
  EXPECT_EQ(Corner(0, 0).uv, Corner(0, 3).uv) << "a plain panel first";
  EXPECT_LT(Top(0).w, 1) << "the scene shows through";
  for (std::size_t quad = 1; quad < Quads(); ++quad) {
    EXPECT_GE(Min(quad).x, Min(0).x);
    EXPECT_GE(Min(quad).y, Min(0).y);
    EXPECT_LE(Max(quad).x, Max(0).x);
    EXPECT_LE(Max(quad).y, Max(0).y);
  }
  // Relies on the lines being emitted in order, with quad 1 the first glyph after the panel.
  EXPECT_GT(Min(Quads() - 1).y, Max(1).y) << "the second line's last glyph is below the first line's first";
}

}  // namespace
}  // namespace rubble::test

namespace rubble::test {
namespace {

class DamagedFontTest : public UiTest {};

TEST_F(DamagedFontTest, ADamagedFontIsRefusedOnceNamingItsFileAndTheRestIsStillDrawn) {
  std::ifstream in(kDejaVu, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A font that cannot be opened reads as an empty string; stopping here keeps the cuts at 100 and
  // 400 bytes within the data.
  ASSERT_GT(whole.size(), 100000u);
  // The fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 dice(7);
  std::string noise(whole.size(), '\0');
  for (char& byte : noise) byte = static_cast<char>(dice());
  // The table of tables kept, every table after it noise.
  std::string scrambled = whole.substr(0, 400) + noise.substr(400);
  const std::pair<const char*, std::string> fonts[] = {
      {"empty", ""},
      {"cut after its header", whole.substr(0, 100)},
      {"cut in half", whole.substr(0, whole.size() / 2)},
      {"random bytes", noise},
      {"tables of noise", scrambled},
  };
  TempFolder folder;
  for (const auto& [what, bytes] : fonts) {
    SCOPED_TRACE(what);
    // The error count below is for one font, so lines from the previous one must go.
    log.lines.clear();
    const auto file = folder.Write(std::string("fonts/") + what + ".ttf", bytes);
    UiPainter painter(engine.Sprites(), file, engine.Log());
    SceneObject& canvas = MakeCanvas(std::string("Canvas ") + what);
    Text& text = MakeBox("Label", canvas, {0, 0}, {200, 50}).AddComponent<Text>();
    // Mixes ASCII with a two-byte UTF-8 character, so the text is not limited to single-byte
    // letters.
    text.text = "Text \xc3\xa9 42";
    text.fontSize = 20;
    UiDrawList list;
    painter.Paint(engine.GetWorld(), list);
    painter.Paint(engine.GetWorld(), list);
    EXPECT_FALSE(painter.HasFont());
    EXPECT_EQ(list.QuadCount(), 1u) << "the image still is";
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(file.string(), LogLevel::Error));
    // Without this the next font's paint would also draw this canvas, and the count of one quad
    // would fail.
    world.DestroyNow(canvas);
  }
}

}  // namespace
}  // namespace rubble::test
