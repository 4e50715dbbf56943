#include "platform/assets/TextLayout.h"

#include <algorithm>

#include "platform/assets/Font.h"
#include "platform/assets/Utf8.h"

namespace rubble {
namespace {

// A character of a paragraph, measured once: breaking lines and placing glyphs both read it.
struct Item {
  char32_t codepoint;
  int glyph;
  bool space;
  float advance;
  float kerning;  // with the character before it, where the line does not start here
};

// How far across the box and how far down it the alignment puts things: 0, 0.5 or 1.
glm::vec2 AlignmentFractions(TextAlignment alignment) {
  switch (alignment) {
    case TextAlignment::TopLeft: return {0, 0};
    case TextAlignment::Top: return {0.5f, 0};
    case TextAlignment::TopRight: return {1, 0};
    case TextAlignment::Left: return {0, 0.5f};
    case TextAlignment::Centre: return {0.5f, 0.5f};
    case TextAlignment::Right: return {1, 0.5f};
    case TextAlignment::BottomLeft: return {0, 1};
    case TextAlignment::Bottom: return {0.5f, 1};
    case TextAlignment::BottomRight: return {1, 1};
  }
  return {0, 0};
}

class Breaker {
public:
  Breaker(float maxWidth, TextBlock& block) : maxWidth_(maxWidth), block_(block) {}

  void Paragraph(const std::vector<Item>& items) {
    if (items.empty()) {
      Emit(items, 0, 0);
      return;
    }
    std::size_t start = 0;
    while (start < items.size()) {
      std::size_t end = items.size();
      std::size_t next = items.size();
      std::size_t lastSpace = items.size();
      float x = 0;
      for (std::size_t i = start; i < items.size(); ++i) {
        const float step = (i > start ? items[i].kerning : 0.0f) + items[i].advance;
        // Spaces may hang past the edge; a visible character that would pass it starts a new line.
        if (!items[i].space && maxWidth_ > 0 && i > start && x + step > maxWidth_ + 0.01f) {
          if (lastSpace < items.size() && lastSpace > start) {
            end = next = lastSpace;
            while (end > start && items[end - 1].space) --end;  // the whole run of spaces goes
            if (end == start) end = next = i;  // only an indent before it: the word breaks instead
          } else {
            end = next = i;
          }
          break;
        }
        if (items[i].space) lastSpace = i;
        x += step;
      }
      Emit(items, start, end);
      start = next;
      while (start < items.size() && items[start].space) ++start;  // only after a wrap: else start is the end
    }
  }

private:
  void Emit(const std::vector<Item>& items, std::size_t start, std::size_t end) {
    TextLine line;
    line.first = block_.glyphs.size();
    float x = 0;
    for (std::size_t i = start; i < end; ++i) {
      if (i > start) x += items[i].kerning;
      block_.glyphs.push_back({items[i].codepoint, items[i].glyph, {x, 0}});
      x += items[i].advance;
      if (!items[i].space) line.width = x;
    }
    line.count = block_.glyphs.size() - line.first;
    block_.lines.push_back(line);
  }

  float maxWidth_;
  TextBlock& block_;
};

}  // namespace

TextBlock LayOutText(const Font& font, float pixelSize, std::string_view text, glm::vec2 box, TextAlignment alignment) {
  TextBlock block;
  Breaker breaker(box.x, block);
  std::vector<Item> paragraph;
  for (char32_t codepoint : DecodeUtf8(text)) {
    if (codepoint == U'\n') {
      breaker.Paragraph(paragraph);
      paragraph.clear();
      continue;
    }
    if (codepoint == U'\t') codepoint = U' ';
    if (codepoint < 0x20 || codepoint == 0x7f) continue;
    const bool space = codepoint == U' ' || codepoint == 0x3000;
    const int glyph = font.GlyphOf(codepoint);
    const float kerning = paragraph.empty() ? 0.0f : font.Kerning(paragraph.back().glyph, glyph, pixelSize);
    paragraph.push_back({codepoint, glyph, space, font.Advance(glyph, pixelSize), kerning});
  }
  breaker.Paragraph(paragraph);

  const LineMetrics metrics = font.Lines(pixelSize);
  const glm::vec2 fractions = AlignmentFractions(alignment);
  const float height = metrics.ascent + metrics.descent + static_cast<float>(block.lines.size() - 1) * metrics.LineHeight();
  const float top = (box.y - height) * fractions.y;
  float widest = 0;
  for (std::size_t index = 0; index < block.lines.size(); ++index) {
    TextLine& line = block.lines[index];
    line.left = (box.x - line.width) * fractions.x;
    line.baseline = top + metrics.ascent + static_cast<float>(index) * metrics.LineHeight();
    for (std::size_t i = line.first; i < line.first + line.count; ++i) block.glyphs[i].pen += glm::vec2(line.left, line.baseline);
    widest = std::max(widest, line.width);
  }
  block.size = {widest, height};
  return block;
}

}  // namespace rubble
