/*
 * Copies pictures into padded slots on shared pages when they are first asked for, and answers
 * later requests from maps of regions and glyphs. When no page can take a picture, a flag is
 * raised and the request fails; the next BeginFrame then drops pages and maps together. Regions
 * and glyph pointers hold only until that restart, so they should be asked for anew each frame.
 */
#include "platform/render/UiAtlas.h"

#include <algorithm>

#include "platform/assets/Font.h"
#include "platform/assets/Sprite.h"

namespace rubble {
namespace {

constexpr int kWhiteSide = 4;

}  // namespace

UiAtlas::UiAtlas() { Reset(); }

// The maps go with the pages because their regions point into them. The white patch is packed
// first, which puts it on page 0.
void UiAtlas::Reset() {
  pages_.clear();
  sprites_.clear();
  glyphs_.clear();
  full_ = false;
  const std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
  white_ = PackStraight(kWhiteSide, kWhiteSide, white.data(), false);
}

// Restarting waits for the frame boundary, since quads already listed still refer to the old
// pages.
void UiAtlas::BeginFrame() {
  if (full_) Reset();
}

glm::vec2 UiAtlas::PageSize(int page) const {
  const RgbaImage& pixels = pages_[static_cast<std::size_t>(page)].pixels;
  return {pixels.width, pixels.height};
}

AtlasRegion UiAtlas::PackStraight(int width, int height, const uint8_t* rgba, bool coverageOnly) {
  if (width <= 0 || height <= 0 || width > kLargestPicture || height > kLargestPicture) return {};
  const int paddedWidth = width + kPadding * 2;
  const int paddedHeight = height + kPadding * 2;
  std::optional<glm::ivec2> corner;
  std::size_t pageIndex = 0;
  for (; pageIndex < pages_.size() && !corner; ++pageIndex) corner = pages_[pageIndex].packer->Place(paddedWidth, paddedHeight);
  if (corner) {
    // The loop's increment also ran after the page that accepted, so step back to it.
    --pageIndex;
  } else {
    if (pages_.size() >= kMostPages) {
      full_ = true;
      return {};
    }
    // A picture 1500 wide and less high needs 1508 with padding, so its page gets that side
    // instead of 1024.
    const int side = std::max(kPageSize, std::max(paddedWidth, paddedHeight));
    Page page;
    page.pixels = RgbaImage(side, side);
    page.packer = std::make_unique<ShelfPacker>(side, side);
    corner = page.packer->Place(paddedWidth, paddedHeight);
    pages_.push_back(std::move(page));
    pageIndex = pages_.size() - 1;
  }
  Page& page = pages_[pageIndex];
  const glm::ivec2 min = *corner + kPadding;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      glm::u8vec4 pixel;
      if (coverageOnly) {
        const uint8_t cover = rgba[y * width + x];
        pixel = {cover, cover, cover, cover};
      } else {
        const uint8_t* from = rgba + (y * width + x) * 4;
        // Adding 127 rounds to nearest: channel 100 at alpha 150 gives 15127 / 255 = 59, where
        // 15000 / 255 would cut to 58.
        const auto premultiply = [&](uint8_t channel) {
          return static_cast<uint8_t>((static_cast<unsigned>(channel) * from[3] + 127) / 255);
        };
        pixel = {premultiply(from[0]), premultiply(from[1]), premultiply(from[2]), from[3]};
      }
      page.pixels.Set(min.x + x, min.y + y, pixel);
    }
  }
  page.version = ++stamp_;  // unique across resets, so a page made anew never looks unchanged
  return {static_cast<int>(pageIndex), min, {width, height}};
}

AtlasRegion UiAtlas::Pack(const RgbaImage& picture) {
  return PackStraight(picture.width, picture.height, picture.pixels.data(), false);
}

AtlasRegion UiAtlas::SpriteRegion(const Sprite& sprite) {
  if (const auto found = sprites_.find(&sprite); found != sprites_.end()) return found->second;
  const AtlasRegion region = Pack(sprite.image);
  // A picture too big for any page is remembered as such; one that met full pages is tried again.
  if (region.IsValid() || !full_) sprites_.emplace(&sprite, region);
  return region;
}

// A blank glyph is cached with an invalid region, while a failed pack returns nullptr uncached and
// is tried again. Map nodes do not move, so earlier pointers survive later insertions.
const AtlasGlyph* UiAtlas::Glyph(const Font& font, int glyph, int pixelSize) {
  const auto key = std::make_tuple(&font, glyph, pixelSize);
  if (const auto found = glyphs_.find(key); found != glyphs_.end()) return &found->second;
  const GlyphBitmap bitmap = font.Raster(glyph, static_cast<float>(pixelSize));
  AtlasGlyph baked;
  baked.offset = {bitmap.offsetX, bitmap.offsetY};
  if (bitmap.width > 0 && bitmap.height > 0) {
    baked.region = PackStraight(bitmap.width, bitmap.height, bitmap.coverage.data(), true);
    if (!baked.region.IsValid()) return nullptr;
  }
  return &glyphs_.emplace(key, baked).first->second;
}

}  // namespace rubble
