/*
 * Loads a font through FreeType and answers questions about it at any pixel size. Load keeps the
 * file's bytes, the library and the face together in Impl, and the other methods read that face.
 * Metrics and outlines come back in font units, and Scale turns them into pixels, so no size is
 * ever set on the face. Glyph 0 takes its own path in Advance, Kerning and Raster, which work
 * without the font for it. FindFontFiles stands apart and only picks paths.
 */
#include "platform/assets/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace rubble {
namespace {

// The box drawn for a missing character, in ems.
constexpr float kBoxAdvance = 0.6f;
// The left gap of 0.08 and the width of 0.44 leave another 0.08 of the 0.6 advance, so the box
// sits centred in its space.
constexpr float kBoxLeft = 0.08f;
constexpr float kBoxWidth = 0.44f;
constexpr float kBoxHeight = 0.72f;
// Outlines are read in the font's own units and scaled here, as exactly as the size asks.
constexpr FT_Int32 kOutlineLoad = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
// A glyph bigger than this many pixels a side is not drawn (a damaged outline's box).
constexpr int kLargestGlyph = 4096;

}  // namespace

struct Font::Impl {
  ~Impl() {
    // The face goes before the library that made it, and both go before `data`, since members are
    // destroyed after this body. The null checks serve a Load that gave up halfway.
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  std::vector<unsigned char> data;  // the face reads from it for as long as it lives
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // These three are in font units with the font's own signs; a descent is normally negative here,
  // and Lines flips it.
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be read";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (FT_Init_FreeType(&impl->library) != 0) {
    error = "the font engine cannot start, so " + file.string() + " is not read";
    return nullptr;
  }
  // Empty data is caught first, so FreeType gets a real buffer. A zero units_per_EM is refused
  // because Scale divides by it.
  if (impl->data.empty() ||
      FT_New_Memory_Face(impl->library, impl->data.data(), static_cast<FT_Long>(impl->data.size()), 0, &impl->face) != 0 ||
      !FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  // A damaged file can still open; the glyphs of plain text must all read.
  for (char32_t codepoint = 0x20; codepoint < 0x7f; ++codepoint) {
    const FT_UInt glyph = FT_Get_Char_Index(impl->face, codepoint);
    // A character the font lacks (glyph 0) passes; only one it claims to have must load as an
    // outline.
    if (glyph != 0 && (FT_Load_Glyph(impl->face, glyph, kOutlineLoad) != 0 ||
                       impl->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)) {
      error = file.string() + " is a damaged font (its glyph for U+" + std::to_string(codepoint) + " cannot be read)";
      return nullptr;
    }
  }
  // The line metrics of the horizontal header, as fonts give them for laying lines out.
  if (const auto* header = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(impl->face, FT_SFNT_HHEA))) {
    impl->ascent = header->Ascender;
    impl->descent = header->Descender;
    impl->lineGap = header->Line_Gap;
  } else {
    impl->ascent = impl->face->ascender;
    impl->descent = impl->face->descender;
    // Height covers ascent, descent and gap, so 1200 with 900 and -250 leaves a gap of 50. A
    // height below the other two gives 0, not a negative gap.
    impl->lineGap = std::max(0, impl->face->height - (impl->face->ascender - impl->face->descender));
  }
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

float Font::Scale(float pixelSize) const { return pixelSize / static_cast<float>(impl_->face->units_per_EM); }

int Font::GlyphOf(char32_t codepoint) const {
  // Values past the last Unicode code point count as missing and get the box.
  if (codepoint > 0x10ffff) return 0;
  return static_cast<int>(FT_Get_Char_Index(impl_->face, codepoint));
}

LineMetrics Font::Lines(float pixelSize) const {
  const float scale = Scale(pixelSize);
  // With 1000 units to the em, a descent of -250 at 20 pixels becomes 5, positive as LineMetrics
  // wants it.
  return {static_cast<float>(impl_->ascent) * scale, static_cast<float>(-impl_->descent) * scale,
          static_cast<float>(impl_->lineGap) * scale};
}

float Font::Advance(int glyph, float pixelSize) const {
  if (glyph == 0) return kBoxAdvance * pixelSize;
  FT_Fixed advance = 0;
  // kOutlineLoad asks for no scaling, so the advance arrives in whole font units: 600 of 1000 at
  // 20 pixels is 12. A failed read moves the pen by nothing.
  if (FT_Get_Advance(impl_->face, static_cast<FT_UInt>(glyph), kOutlineLoad, &advance) != 0) return 0;
  return static_cast<float>(advance) * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  // The missing-character box is never kerned, as glyph 0 may have pairs of its own in the font.
  if (left == 0 || right == 0 || !FT_HAS_KERNING(impl_->face)) return 0;
  FT_Vector kerning{};
  if (FT_Get_Kerning(impl_->face, static_cast<FT_UInt>(left), static_cast<FT_UInt>(right), FT_KERNING_UNSCALED,
                     &kerning) != 0)
    return 0;
  return static_cast<float>(kerning.x) * Scale(pixelSize);
}

// Although const, this reloads and then alters the outline in the face's single glyph slot, so
// calls on one Font must not overlap.
GlyphBitmap Font::Raster(int glyph, float pixelSize) const {
  GlyphBitmap bitmap;
  if (glyph == 0) {
    const int stroke = std::max(1, static_cast<int>(std::lround(pixelSize / 14)));
    // At least one pixel stays open between the strokes at tiny sizes. At 28 pixels the stroke is
    // 2 and the box 12 by 20, standing on the baseline.
    bitmap.width = std::max(stroke * 2 + 1, static_cast<int>(std::lround(kBoxWidth * pixelSize)));
    bitmap.height = std::max(stroke * 2 + 1, static_cast<int>(std::lround(kBoxHeight * pixelSize)));
    bitmap.offsetX = static_cast<int>(std::lround(kBoxLeft * pixelSize));
    bitmap.offsetY = -bitmap.height;
    bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width * bitmap.height), 0);
    for (int y = 0; y < bitmap.height; ++y)
      for (int x = 0; x < bitmap.width; ++x)
        if (x < stroke || y < stroke || x >= bitmap.width - stroke || y >= bitmap.height - stroke)
          bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)] = 255;
    return bitmap;
  }
  // A glyph that cannot be read is drawn as nothing.
  FT_Face face = impl_->face;
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), kOutlineLoad) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return bitmap;
  FT_Outline& outline = face->glyph->outline;
  // A space has no points; it yields an empty bitmap, and its width comes from Advance alone.
  if (outline.n_points == 0) return bitmap;
  // Font units to pixels in 26.6 fixed point, y up.
  const auto fixed = static_cast<FT_Fixed>(std::lround(static_cast<double>(Scale(pixelSize)) * 64.0 * 65536.0));
  // The matrix is 16.16 fixed point. At 32 pixels and 2048 units to the em the factor is exactly
  // 1.0 (65536), so one font unit becomes 1/64 pixel.
  FT_Matrix toPixels{fixed, 0, 0, fixed};
  FT_Outline_Transform(&outline, &toPixels);
  FT_BBox box{};
  FT_Outline_Get_CBox(&outline, &box);
  // The box of whole pixels the outline touches, y down.
  const auto floorPixel = [](FT_Pos v) { return static_cast<int>(std::floor(static_cast<double>(v) / 64.0)); };
  const auto ceilPixel = [](FT_Pos v) { return static_cast<int>(std::ceil(static_cast<double>(v) / 64.0)); };
  const int x0 = floorPixel(box.xMin), x1 = ceilPixel(box.xMax);
  // Flipping y swaps the ends: yMax 650 (10.2 pixels) gives y0 = -11 and yMin -130 (-2.03 pixels)
  // gives y1 = 3, so 14 rows.
  const int y0 = -ceilPixel(box.yMax), y1 = -floorPixel(box.yMin);
  // Tested before any field is set, so a refused glyph returns the empty bitmap with zero offsets.
  if (x1 - x0 <= 0 || y1 - y0 <= 0 || x1 - x0 > kLargestGlyph || y1 - y0 > kLargestGlyph) return bitmap;
  bitmap.offsetX = x0;
  bitmap.offsetY = y0;
  bitmap.width = x1 - x0;
  bitmap.height = y1 - y0;
  bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width * bitmap.height), 0);
  // The bitmap's lower left corner is the origin; its first row is the top one.
  FT_Outline_Translate(&outline, -static_cast<FT_Pos>(x0) * 64, static_cast<FT_Pos>(y1) * 64);
  FT_Bitmap target{};
  target.rows = static_cast<unsigned>(bitmap.height);
  target.width = static_cast<unsigned>(bitmap.width);
  // A positive pitch tells FreeType that the buffer starts with the top row, the order GlyphBitmap
  // promises.
  target.pitch = bitmap.width;
  target.buffer = bitmap.coverage.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  // A failed draw keeps the size and offsets but leaves no half-drawn pixels.
  if (FT_Outline_Get_Bitmap(impl_->library, &outline, &target) != 0) std::fill(bitmap.coverage.begin(), bitmap.coverage.end(), 0);
  return bitmap;
}
FontFiles FindFontFiles(const std::filesystem::path& configured) {
  FontFiles files;
  if (!configured.empty()) {
    files.regular = configured;
  } else if (const char* fromEnvironment = std::getenv("RUBBLE_FONT"); fromEnvironment && *fromEnvironment) {
    files.regular = fromEnvironment;
  } else {
    files.regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  }
  std::filesystem::path bold = files.regular;
  // The sibling keeps folder and extension: DejaVuSans.ttf leads to DejaVuSans-Bold.ttf.
  bold.replace_filename(files.regular.stem().string() + "-Bold" + files.regular.extension().string());
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be examined counts as no bold file.
  files.bold = std::filesystem::is_regular_file(bold, error) ? bold : files.regular;
  return files;
}

}  // namespace rubble
