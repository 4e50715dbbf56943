#include "platform/assets/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include <stb_truetype.h>

namespace rubble {
namespace {

// The box drawn for a missing character, in ems.
constexpr float kBoxAdvance = 0.6f;
constexpr float kBoxLeft = 0.08f;
constexpr float kBoxWidth = 0.44f;
constexpr float kBoxHeight = 0.72f;

}  // namespace

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be read";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = impl->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl->info, impl->data.data(), offset)) {
    error = file.string() + " is not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  return std::unique_ptr<Font>(new Font(std::move(impl)));
}

float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize); }

int Font::GlyphOf(char32_t codepoint) const {
  if (codepoint > 0x10ffff) return 0;
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

LineMetrics Font::Lines(float pixelSize) const {
  const float scale = Scale(pixelSize);
  return {static_cast<float>(impl_->ascent) * scale, static_cast<float>(-impl_->descent) * scale,
          static_cast<float>(impl_->lineGap) * scale};
}

float Font::Advance(int glyph, float pixelSize) const {
  if (glyph == 0) return kBoxAdvance * pixelSize;
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
  return static_cast<float>(advance) * Scale(pixelSize);
}

float Font::Kerning(int left, int right, float pixelSize) const {
  if (left == 0 || right == 0) return 0;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) * Scale(pixelSize);
}

GlyphBitmap Font::Raster(int glyph, float pixelSize) const {
  GlyphBitmap bitmap;
  if (glyph == 0) {
    const int stroke = std::max(1, static_cast<int>(std::lround(pixelSize / 14)));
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
  const float scale = Scale(pixelSize);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphBitmapBox(&impl_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
  bitmap.offsetX = x0;
  bitmap.offsetY = y0;
  bitmap.width = std::max(0, x1 - x0);
  bitmap.height = std::max(0, y1 - y0);
  bitmap.coverage.assign(static_cast<std::size_t>(bitmap.width * bitmap.height), 0);
  if (bitmap.width > 0 && bitmap.height > 0)
    stbtt_MakeGlyphBitmap(&impl_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, scale, scale,
                          glyph);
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
  bold.replace_filename(files.regular.stem().string() + "-Bold" + files.regular.extension().string());
  std::error_code error;
  files.bold = std::filesystem::is_regular_file(bold, error) ? bold : files.regular;
  return files;
}

}  // namespace rubble
