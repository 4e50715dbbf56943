#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/RgbaImage.h"
#include "platform/assets/ShelfPacker.h"

namespace rubble {

class Font;
struct Sprite;

/// Where a picture lies in the atlas: its page and its rectangle there, in pixels.
struct AtlasRegion {
  int page = -1;
  glm::ivec2 min{0, 0};
  glm::ivec2 size{0, 0};
  /// Whether it holds a picture.
  bool IsValid() const { return page >= 0; }
};

/// A glyph baked into the atlas at one pixel size, and where its bitmap sits from the pen.
struct AtlasGlyph {
  /// Invalid for a glyph with nothing to draw (a space).
  AtlasRegion region;
  glm::ivec2 offset{0, 0};
};

/// The pictures the user interface draws, packed onto square pages that the renderer keeps
/// as textures: sprites, the glyphs of each font at each pixel size used, and a white patch
/// for plain rectangles. Pages hold premultiplied RGBA, so filtering does not darken edges.
/// When the pages run full, BeginFrame starts them over on the next frame.
class UiAtlas {
public:
  /// A page's side in pixels, unless one picture needs a bigger page of its own.
  static constexpr int kPageSize = 1024;
  /// Transparent pixels left around each picture, so filtering does not pick up neighbours.
  static constexpr int kPadding = 4;
  /// The largest page: the largest texture every OpenGL ES 3.0 device must take.
  static constexpr int kLargestPage = 2048;
  /// The largest picture it takes (its padding still fits the largest page), and the most
  /// pages it keeps.
  static constexpr int kLargestPicture = kLargestPage - 2 * kPadding;
  static constexpr int kMostPages = 8;

  /// A page: its pixels, and a number that changes whenever they change (never the same twice).
  struct Page {
    RgbaImage pixels;
    uint64_t version = 0;
    std::unique_ptr<ShelfPacker> packer;
  };

  UiAtlas();

  /// Starts every page over when they ran full in the frame before.
  void BeginFrame();
  /// The white patch, always on page 0; sample its middle.
  AtlasRegion White() const { return white_; }
  /// The region holding `sprite` (known by its address), packed on first use; invalid when it
  /// is too big or the pages are full.
  AtlasRegion SpriteRegion(const Sprite& sprite);
  /// `glyph` of `font` at `pixelSize`, baked on first use; nullptr when the pages are full.
  const AtlasGlyph* Glyph(const Font& font, int glyph, int pixelSize);

  const std::vector<Page>& Pages() const { return pages_; }
  /// The side of `page` in pixels.
  glm::vec2 PageSize(int page) const;

private:
  AtlasRegion Pack(const RgbaImage& picture);
  AtlasRegion PackStraight(int width, int height, const uint8_t* rgba, bool coverageOnly);
  void Reset();

  std::vector<Page> pages_;
  AtlasRegion white_;
  std::map<const Sprite*, AtlasRegion> sprites_;
  std::map<std::tuple<const Font*, int, int>, AtlasGlyph> glyphs_;
  bool full_ = false;
  uint64_t stamp_ = 0;
};

}  // namespace rubble
