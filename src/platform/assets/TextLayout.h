#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/TextAlignment.h"

namespace rubble {

class Font;

/// A character placed by a text layout.
struct PlacedGlyph {
  char32_t codepoint = 0;
  /// The font's glyph, 0 for one it lacks.
  int glyph = 0;
  /// The pen on the baseline, in pixels from the box's top-left corner (y down).
  glm::vec2 pen{0, 0};
};

/// One line of a laid-out text: its glyphs, how wide it is from its left edge to the end of
/// its last visible character, and where it stands.
struct TextLine {
  std::size_t first = 0;
  std::size_t count = 0;
  float left = 0;
  float width = 0;
  float baseline = 0;
};

/// A text laid out in a box.
struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  std::vector<TextLine> lines;
  /// The widest line's width and the height from the first line's ascent to the last one's descent.
  glm::vec2 size{0, 0};
};

/// Lays out UTF-8 `text` at `pixelSize` in a box of `box` pixels. Lines break at line feeds
/// and, when the box has a width, between words where the next word would pass its right edge
/// (within a word that is wider than the whole line); the spaces where a line wraps are
/// dropped. Each line is placed across the box and the lines together up and down it by
/// `alignment`; what does not fit overflows the box. Tabs count as spaces; other control
/// characters are left out.
TextBlock LayOutText(const Font& font, float pixelSize, std::string_view text, glm::vec2 box, TextAlignment alignment);

}  // namespace rubble
