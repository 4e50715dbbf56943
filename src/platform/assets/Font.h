#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rubble {

/// A glyph's coverage as one byte a pixel, and where it sits: `offsetX`, `offsetY` move from
/// the pen on the baseline to its top-left pixel (y down).
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int offsetX = 0;
  int offsetY = 0;
  /// width * height coverage values, rows from the top.
  std::vector<uint8_t> coverage;
};

/// How a font's lines stack at one size, in pixels: the ascent above the baseline, the
/// descent below it (positive), the gap between lines.
struct LineMetrics {
  float ascent = 0;
  float descent = 0;
  float lineGap = 0;
  /// From one baseline to the next.
  float LineHeight() const { return ascent + descent + lineGap; }
};

/// A TrueType font read from a file, measured and drawn at any pixel size (the size of its em).
/// Glyph 0 stands for every character the font lacks and is drawn as an empty box.
class Font {
public:
  /// Reads a font file; nullptr, with the reason in `error` naming the file, when it cannot be
  /// read, is not a font, or is damaged (a glyph of printable ASCII that does not read).
  static std::unique_ptr<Font> Load(const std::filesystem::path& file, std::string& error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The glyph of `codepoint`, 0 when the font has none.
  int GlyphOf(char32_t codepoint) const;
  /// Line metrics at `pixelSize`.
  LineMetrics Lines(float pixelSize) const;
  /// How far the pen moves after `glyph` at `pixelSize`.
  float Advance(int glyph, float pixelSize) const;
  /// The extra move between `left` and `right` side by side (usually 0 or negative).
  float Kerning(int left, int right, float pixelSize) const;
  /// The coverage of `glyph` drawn at `pixelSize` with its pen on a whole pixel.
  GlyphBitmap Raster(int glyph, float pixelSize) const;

private:
  struct Impl;
  explicit Font(std::unique_ptr<Impl> impl);
  float Scale(float pixelSize) const;

  std::unique_ptr<Impl> impl_;
};

/// The font files the user interface draws with.
struct FontFiles {
  std::filesystem::path regular;
  /// The regular file's "-Bold" sibling when there is one, else the regular file.
  std::filesystem::path bold;
};

/// Finds the font files: `configured` when not empty, else the file $RUBBLE_FONT names when
/// set, else DejaVu Sans (/usr/share/fonts/truetype/dejavu). Nothing is read or checked here
/// but whether the bold sibling exists.
FontFiles FindFontFiles(const std::filesystem::path& configured);

}  // namespace rubble
