/*
 * Checks the packing of rectangles into a page and the atlas that packs sprites and glyphs into
 * pages of premultiplied pixels. Asking the atlas for a picture returns its region, packing it on
 * the first request and finding it again later. A page's version changes when its pixels do, which
 * tells whoever uploads pages that there is something new. Once a picture has found no room, the
 * next BeginFrame empties the atlas, so regions obtained before that call must be asked for again.
 */
#include "platform/render/UiAtlas.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/assets/Font.h"
#include "platform/assets/ShelfPacker.h"
#include "platform/assets/Sprite.h"

namespace rubble::test {
namespace {

// Rectangles that only share an edge do not overlap, since the far edge is exclusive: a span of 4
// from 0 and a span of 4 from 4 fail the test 4 < 0 + 4.
bool Overlap(glm::ivec2 aMin, glm::ivec2 aSize, glm::ivec2 bMin, glm::ivec2 bSize) {
  return aMin.x < bMin.x + bSize.x && bMin.x < aMin.x + aSize.x && aMin.y < bMin.y + bSize.y && bMin.y < aMin.y + aSize.y;
}

TEST(ShelfPackerTest, PlacesRectanglesApartInsideThePageUntilItIsFull) {
  ShelfPacker packer(256, 256);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(4, 40);
  std::vector<std::pair<glm::ivec2, glm::ivec2>> placed;
  int refused = 0;
  // Sides average 22, so 400 rectangles need about 193,600 pixels where the page has 65,536. Some
  // must be refused, yet a smaller one may still fit after a refusal, so the loop goes on.
  for (int i = 0; i < 400; ++i) {
    const glm::ivec2 size{side(random), side(random)};
    const auto corner = packer.Place(size.x, size.y);
    if (!corner) {
      ++refused;
      continue;
    }
    EXPECT_GE(corner->x, 0);
    EXPECT_GE(corner->y, 0);
    EXPECT_LE(corner->x + size.x, 256);
    EXPECT_LE(corner->y + size.y, 256);
    for (const auto& [otherCorner, otherSize] : placed)
      ASSERT_FALSE(Overlap(*corner, size, otherCorner, otherSize)) << "rectangle " << i;
    placed.emplace_back(*corner, size);
  }
  EXPECT_GT(refused, 0) << "400 rectangles cannot all fit";
  long long area = 0;
  for (const auto& each : placed) area += static_cast<long long>(each.second.x) * each.second.y;
  EXPECT_GT(area, 256 * 256 / 2) << "the page is used well";
  EXPECT_FALSE(packer.Place(300, 10));
  packer.Clear();
  // A rectangle as large as the page fits only if clearing has freed all of it.
  EXPECT_EQ(packer.Place(256, 256), glm::ivec2(0, 0));
}

Sprite Square(int side, glm::u8vec4 colour) {
  Sprite sprite;
  sprite.image = RgbaImage(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) sprite.image.Set(x, y, colour);
  return sprite;
}

TEST(UiAtlasTest, PacksPremultipliedPicturesWithClearPaddingOnce) {
  UiAtlas atlas;
  ASSERT_EQ(atlas.Pages().size(), 1u);
  const AtlasRegion white = atlas.White();
  EXPECT_EQ(atlas.Pages()[0].pixels.At(white.min.x + 1, white.min.y + 1), glm::u8vec4(255));

  const Sprite sprite = Square(6, {255, 100, 0, 128});
  const uint64_t before = atlas.Pages()[0].version;
  const AtlasRegion region = atlas.SpriteRegion(sprite);
  ASSERT_TRUE(region.IsValid());
  EXPECT_EQ(region.size, glm::ivec2(6, 6));
  EXPECT_NE(atlas.Pages()[0].version, before);
  const RgbaImage& page = atlas.Pages()[0].pixels;
  // Colour is multiplied by alpha over 255: 255 becomes 128, 100 becomes 50 (from 50.2) and alpha
  // itself stays 128.
  EXPECT_EQ(page.At(region.min.x, region.min.y), glm::u8vec4(128, 50, 0, 128));
  // Column min.x + 5 is the last of the six, so these loops read the columns just outside on both
  // sides. They must be clear, or filtering at the sprite's edge would pick up a neighbour.
  for (int i = 1; i <= UiAtlas::kPadding; ++i) {
    EXPECT_EQ(page.At(region.min.x - i, region.min.y + 2).w, 0);
    EXPECT_EQ(page.At(region.min.x + 5 + i, region.min.y + 2).w, 0);
  }
  // The region is grown by its padding on every side, so the white patch must keep clear of the
  // padding too.
  EXPECT_FALSE(Overlap(region.min - UiAtlas::kPadding, region.size + 2 * UiAtlas::kPadding, white.min, white.size));

  const uint64_t packed = atlas.Pages()[0].version;
  const AtlasRegion again = atlas.SpriteRegion(sprite);
  EXPECT_EQ(again.min, region.min);
  EXPECT_EQ(atlas.Pages()[0].version, packed) << "nothing new, nothing to upload";
}

TEST(UiAtlasTest, StartsOverOnTheFrameAfterItRanFull) {
  UiAtlas atlas;
  std::vector<Sprite> sprites;
  // Each picture nearly fills a page, so no two can share one, and the two beyond the page limit
  // are refused.
  for (int i = 0; i < UiAtlas::kMostPages + 2; ++i) sprites.push_back(Square(UiAtlas::kPageSize - 20, {9, 9, 9, 255}));
  int placed = 0;
  for (const Sprite& sprite : sprites) placed += atlas.SpriteRegion(sprite).IsValid();
  EXPECT_EQ(placed, UiAtlas::kMostPages) << "one on page 0 beside the white patch, one on each other page";
  EXPECT_EQ(atlas.Pages().size(), static_cast<std::size_t>(UiAtlas::kMostPages));
  const uint64_t full = atlas.Pages()[0].version;

  atlas.BeginFrame();
  EXPECT_EQ(atlas.Pages().size(), 1u);
  // The version goes on rising across the reset. Were it to start again, it could match one
  // already uploaded and the old pixels would stay in use.
  EXPECT_GT(atlas.Pages()[0].version, full) << "the fresh page must be uploaded again";
  EXPECT_TRUE(atlas.SpriteRegion(sprites.back()).IsValid()) << "what did not fit is tried again";
  const uint64_t refilled = atlas.Pages()[0].version;
  atlas.BeginFrame();
  EXPECT_EQ(atlas.Pages()[0].version, refilled) << "not full: kept as it is";

  // One pixel over the limit. A picture of exactly kLargestPicture must be accepted, on a page no
  // wider than kLargestPage.
  const Sprite huge = Square(UiAtlas::kLargestPicture + 1, {1, 1, 1, 1});
  UiAtlas roomy;
  ASSERT_TRUE(roomy.SpriteRegion(Square(UiAtlas::kLargestPicture, {1, 1, 1, 1})).IsValid());
  for (const UiAtlas::Page& page : roomy.Pages()) EXPECT_LE(page.pixels.width, UiAtlas::kLargestPage);
  // This refusal must not mark the atlas as full: emptying it would never make room, and would
  // repack everything on each frame that asks.
  EXPECT_FALSE(atlas.SpriteRegion(huge).IsValid());
  atlas.BeginFrame();
  EXPECT_EQ(atlas.Pages()[0].version, refilled) << "a picture too big for any page does not empty the atlas";
}

TEST(UiAtlasTest, BakesEachGlyphOncePerSize) {
  std::string error;
  const auto font = Font::Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", error);
  // The font has to be installed at this path; without it the test fails rather than being
  // skipped.
  ASSERT_NE(font, nullptr) << error;
  UiAtlas atlas;
  const int a = font->GlyphOf(U'a');
  const AtlasGlyph* small = atlas.Glyph(*font, a, 12);
  ASSERT_NE(small, nullptr);
  // The region is copied, so the comparison below does not depend on this pointer after another
  // glyph is baked.
  const AtlasRegion smallRegion = small->region;
  const AtlasGlyph* large = atlas.Glyph(*font, a, 30);
  ASSERT_NE(large, nullptr);
  EXPECT_GT(large->region.size.y, smallRegion.size.y);
  EXPECT_EQ(atlas.Glyph(*font, a, 12)->region.min, smallRegion.min);
  const GlyphBitmap bitmap = font->Raster(a, 30);
  EXPECT_EQ(large->offset, glm::ivec2(bitmap.offsetX, bitmap.offsetY));
  // Coverage becomes premultiplied white.
  const RgbaImage& page = atlas.Pages()[static_cast<std::size_t>(large->region.page)].pixels;
  // Compares every pixel: a coverage c fills all four channels, so 128 is stored as (128, 128,
  // 128, 128), white at half strength.
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      ASSERT_EQ(page.At(large->region.min.x + x, large->region.min.y + y),
                glm::u8vec4(bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)]));
  // A space still gets an entry, since its pointer is not null, so a caller has to check the
  // region before drawing.
  const AtlasGlyph* space = atlas.Glyph(*font, font->GlyphOf(U' '), 30);
  ASSERT_NE(space, nullptr);
  EXPECT_FALSE(space->region.IsValid()) << "nothing to draw";
}

}  // namespace
}  // namespace rubble::test
