/*
 * Checks the path from UTF-8 bytes to placed glyphs, together with the font that measures and
 * draws them and the search for font files. The layout tests share one DejaVu Sans font, loaded
 * once for the suite, and take expected widths from Width, which lays the words out alone, so no
 * pixel width is written down. The last two tests use throwaway files, and the very last also
 * changes an environment variable.
 */
#include "platform/assets/TextLayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/assets/Font.h"
#include "platform/assets/Utf8.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

// Also the path the last test expects FindFontFiles to fall back on, so the two must agree.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(Utf8Test, DecodesAndReplacesWhatIsBroken) {
  // A broken sequence gives one U+FFFD as a whole, not one a byte: the three surrogate bytes
  // become a single one. Some literals are split in two because a hex escape would take in a
  // following a as another digit.
  const struct {
    std::string text;
    std::u32string decoded;
  } cases[] = {
      {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", U"a\u00e9\u20ac\U0001F600"},
      {"\xff" "a", U"\ufffda"},
      {"\xe2\x82" "a", U"\ufffda"},          // cut short: the next character survives
      {"\xc0\xaf", U"\ufffd"},               // an overlong '/'
      {"\xed\xa0\x80", U"\ufffd"},           // a surrogate
      {"\x80z", U"\ufffdz"},                 // a stray continuation byte
      {"\xf4\x90\x80\x80", U"\ufffd"},       // past U+10FFFF
      {"", U""},
  };
  for (const auto& each : cases) EXPECT_EQ(DecodeUtf8(each.text), each.decoded) << each.text;
}

class TextLayoutTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    std::string error;
    // The static member is a raw pointer, so release takes the font out of its smart pointer and
    // TearDownTestSuite deletes it after the suite's last test.
    font = Font::Load(kDejaVu, error).release();
    ASSERT_NE(font, nullptr) << error << " (fonts-dejavu-core is one of the packages scripts/setup.sh installs)";
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }

  static std::string LineText(const TextBlock& block, std::size_t line) {
    std::u32string text;
    // A line is a range, first and count, into the glyphs of the whole block.
    for (std::size_t i = 0; i < block.lines[line].count; ++i) text += block.glyphs[block.lines[line].first + i].codepoint;
    return std::string(text.begin(), text.end());  // the tests' texts are ASCII
  }
  // The width of `text` on one line.
  static float Width(const std::string& text) {
    // A box width of 0 turns wrapping off. Only the first line is measured, so the text must not
    // hold a line feed.
    return LayOutText(*font, kSize, text, {0, 0}, TextAlignment::TopLeft).lines[0].width;
  }

  static constexpr float kSize = 20;
  static inline Font* font = nullptr;
};

TEST_F(TextLayoutTest, WrapsBetweenWordsAndDropsTheSpacesAtTheBreak) {
  // The box is made 1 pixel wider than these two words, so they fit and the third does not. The
  // first line's width must equal this one, which shows that the two spaces at the break are not
  // counted.
  const float twoWords = Width("one two");
  const TextBlock block = LayOutText(*font, kSize, "one two  three", {twoWords + 1, 200}, TextAlignment::TopLeft);
  ASSERT_EQ(block.lines.size(), 2u);
  EXPECT_EQ(LineText(block, 0), "one two");
  EXPECT_EQ(LineText(block, 1), "three");
  EXPECT_FLOAT_EQ(block.lines[0].width, twoWords);
  EXPECT_FLOAT_EQ(block.glyphs[block.lines[1].first].pen.x, 0) << "the next line starts at the left edge";
  const float lineHeight = font->Lines(kSize).LineHeight();
  EXPECT_FLOAT_EQ(block.lines[1].baseline - block.lines[0].baseline, lineHeight);

  // Without a width nothing wraps; trailing spaces hang and are not counted.
  const TextBlock wide = LayOutText(*font, kSize, "one two  three   ", {0, 0}, TextAlignment::TopLeft);
  ASSERT_EQ(wide.lines.size(), 1u);
  EXPECT_FLOAT_EQ(wide.lines[0].width, Width("one two  three"));
}

TEST_F(TextLayoutTest, BreaksAWordTooLongForTheLineWithinIt) {
  // Half a pixel to spare lets abcd fit in spite of rounding, but not a fifth letter. What is left
  // of the word, ij, gets a line, and mm no longer fits beside it.
  const float box = Width("abcd") + 0.5f;
  const TextBlock block = LayOutText(*font, kSize, "abcdefghij mm", {box, 0}, TextAlignment::TopLeft);
  std::string all;
  for (std::size_t line = 0; line < block.lines.size(); ++line) {
    EXPECT_LE(block.lines[line].width, box) << line;
    EXPECT_GT(block.lines[line].count, 0u) << line;
    all += LineText(block, line) + "|";
  }
  EXPECT_EQ(all, "abcd|efgh|ij|mm|");

  // An indent stays with the word it leads instead of taking a line of its own.
  const TextBlock indented = LayOutText(*font, kSize, "  abcdefghij", {box, 0}, TextAlignment::TopLeft);
  ASSERT_FALSE(indented.lines.empty());
  EXPECT_EQ(LineText(indented, 0).substr(0, 3), "  a");
  for (std::size_t line = 0; line < indented.lines.size(); ++line) EXPECT_GT(indented.lines[line].count, 0u) << line;
}

TEST_F(TextLayoutTest, LineFeedsStartLinesAndEmptyOnesKeepTheirPlace) {
  const TextBlock block = LayOutText(*font, kSize, "a\n\nb\r\tc\x01", {0, 0}, TextAlignment::TopLeft);
  ASSERT_EQ(block.lines.size(), 3u);
  EXPECT_EQ(block.lines[1].count, 0u);
  EXPECT_EQ(LineText(block, 2), "b c") << "a tab is a space; other control characters are left out";
  const float lineHeight = font->Lines(kSize).LineHeight();
  EXPECT_FLOAT_EQ(block.lines[2].baseline - block.lines[0].baseline, 2 * lineHeight);
  // From the first baseline to the third is two line heights; the ascent above and the descent
  // below complete the block.
  EXPECT_FLOAT_EQ(block.size.y, font->Lines(kSize).ascent + font->Lines(kSize).descent + 2 * lineHeight);
}

TEST_F(TextLayoutTest, AlignsEachLineAcrossAndTheBlockUpAndDown) {
  const glm::vec2 box{300, 120};
  const LineMetrics metrics = font->Lines(kSize);
  const float wideWidth = Width("a wider line");
  const float narrowWidth = Width("short");
  const float height = metrics.ascent + metrics.descent + metrics.LineHeight();
  const struct {
    TextAlignment alignment;
    float across;  // 0 left, 0.5 centre, 1 right
    float down;
  } cases[] = {
      {TextAlignment::TopLeft, 0, 0},      {TextAlignment::Top, 0.5f, 0},      {TextAlignment::TopRight, 1, 0},
      {TextAlignment::Left, 0, 0.5f},      {TextAlignment::Centre, 0.5f, 0.5f}, {TextAlignment::Right, 1, 0.5f},
      {TextAlignment::BottomLeft, 0, 1},   {TextAlignment::Bottom, 0.5f, 1},   {TextAlignment::BottomRight, 1, 1},
  };
  for (const auto& each : cases) {
    const TextBlock block = LayOutText(*font, kSize, "a wider line\nshort", box, each.alignment);
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_NEAR(block.lines[0].left, (box.x - wideWidth) * each.across, 1e-3f) << int(each.alignment);
    EXPECT_NEAR(block.lines[1].left, (box.x - narrowWidth) * each.across, 1e-3f) << int(each.alignment);
    // The two lines move up and down as one block, whose first baseline is one ascent below its
    // top.
    EXPECT_NEAR(block.lines[0].baseline, (box.y - height) * each.down + metrics.ascent, 1e-3f) << int(each.alignment);
    EXPECT_FLOAT_EQ(block.glyphs[0].pen.x, block.lines[0].left);
    EXPECT_FLOAT_EQ(block.glyphs[0].pen.y, block.lines[0].baseline);
  }
}

TEST_F(TextLayoutTest, KernsPairsAndDrawsAMissingCharacterAsABox) {
  const int a = font->GlyphOf(U'A');
  const int v = font->GlyphOf(U'V');
  ASSERT_LT(font->Kerning(a, v, kSize), 0) << "DejaVu Sans tucks V under A";
  EXPECT_FLOAT_EQ(Width("AV"), font->Advance(a, kSize) + font->Advance(v, kSize) + font->Kerning(a, v, kSize));

  // The escape takes exactly four digits, so the b after it is a character of its own. Glyph 0
  // stands in for a character the font lacks.
  const TextBlock block = LayOutText(*font, kSize, "a\u6f22b", {0, 0}, TextAlignment::TopLeft);
  ASSERT_EQ(block.glyphs.size(), 3u);
  EXPECT_EQ(block.glyphs[1].glyph, 0) << "DejaVu Sans has no Han characters";
  EXPECT_EQ(block.glyphs[1].codepoint, U'\u6f22');
  EXPECT_FLOAT_EQ(block.glyphs[2].pen.x - block.glyphs[1].pen.x, font->Advance(0, kSize));
  const GlyphBitmap box = font->Raster(0, kSize);
  ASSERT_GT(box.width, 4);
  ASSERT_GT(box.height, 4);
  // offsetY runs from the baseline to the bitmap's top row and is negative upwards, so minus the
  // height puts the bottom edge on the baseline.
  EXPECT_EQ(box.offsetY, -box.height) << "the box stands on the baseline";
  EXPECT_EQ(box.coverage[0], 255);
  EXPECT_EQ(box.coverage[static_cast<std::size_t>(box.height / 2 * box.width + box.width / 2)], 0) << "an empty box";
}

TEST_F(TextLayoutTest, GlyphsAreDrawnOnTheirBaseline) {
  const GlyphBitmap x = font->Raster(font->GlyphOf(U'x'), 40);
  const GlyphBitmap p = font->Raster(font->GlyphOf(U'p'), 40);
  ASSERT_GT(x.width, 0);
  EXPECT_NEAR(x.offsetY + x.height, 0, 1) << "x sits on the baseline";
  EXPECT_GT(p.offsetY + p.height, 5) << "p's tail hangs below it";
  int inked = 0;
  for (uint8_t cover : x.coverage) inked += cover > 128;
  EXPECT_GT(inked, x.width * x.height / 5);
}

TEST(FontTest, ReportsWhatCannotBeRead) {
  TempFolder folder;
  const auto text = folder.Write("notes.ttf", "not a font at all");
  std::string error;
  EXPECT_EQ(Font::Load(folder.Path() / "none.ttf", error), nullptr);
  EXPECT_NE(error.find("none.ttf cannot be read"), std::string::npos) << error;
  EXPECT_EQ(Font::Load(text, error), nullptr);
  EXPECT_NE(error.find("notes.ttf is not a TrueType font"), std::string::npos) << error;
}

TEST(FontTest, FindsTheConfiguredFontThenTheEnvironmentsThenDejaVu) {
  TempFolder folder;
  // Empty files will do: the search picks them by path and does not ask for a readable font.
  const auto plain = folder.Write("Plain.ttf", "");
  const auto bold = folder.Write("Plain-Bold.ttf", "");
  const auto lone = folder.Write("Lone.ttf", "");
  const char* saved = std::getenv("RUBBLE_FONT");
  // Copied, since the pointer from getenv may no longer hold after setenv or unsetenv; saved
  // itself is later only tested for null.
  const std::string kept = saved ? saved : "";

  ::unsetenv("RUBBLE_FONT");
  FontFiles files = FindFontFiles({});
  EXPECT_EQ(files.regular, kDejaVu);
  EXPECT_EQ(files.bold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  ::setenv("RUBBLE_FONT", lone.c_str(), 1);
  files = FindFontFiles({});
  EXPECT_EQ(files.regular, lone);
  EXPECT_EQ(files.bold, lone) << "no bold sibling: bold texts use the same face";
  // RUBBLE_FONT is still set here, which is what makes this a test of precedence. The bold face is
  // the neighbour whose name adds -Bold.
  files = FindFontFiles(plain);
  EXPECT_EQ(files.regular, plain) << "the setting wins over the environment";
  EXPECT_EQ(files.bold, bold);

  // Puts the variable back for tests that run later in the process. The checks above use EXPECT,
  // not ASSERT, so a failed one still gets here.
  if (saved) ::setenv("RUBBLE_FONT", kept.c_str(), 1);
  else ::unsetenv("RUBBLE_FONT");
}

}  // namespace
}  // namespace rubble::test
