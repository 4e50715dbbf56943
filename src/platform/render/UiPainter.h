#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/SpriteLibrary.h"
#include "platform/render/UiAtlas.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/TextAlignment.h"

namespace rubble {

class DebugLog;
class World;
class Font;
class Image;
class SceneObject;
class Selectable;

/// How a selectable looks now, over the graphics at and below its object.
enum class SelectableLook { Normal, Pressed, Disabled };

/// Turns the user interface of the running scene into quads, without any GPU work, so it can
/// be built and checked headless: every active canvas by sortOrder then hierarchy order, and
/// in each its enabled images and texts in hierarchy order (parents first, later siblings
/// over earlier ones), each at its screen rectangle in its colour times the look of the
/// nearest button or slider at or above it. Sprites come from the content, glyphs from the
/// fonts, all packed in one atlas.
class UiPainter {
public:
  /// Sprites from `sprites`; fonts as FindFontFiles(`fontFile`) finds them, read on the first
  /// text (a missing font is one line on `log`, and texts are left out).
  UiPainter(SpriteLibrary& sprites, std::filesystem::path fontFile, DebugLog& log);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Clears `list` and fills it with the user interface of `engine`'s running scene.
  void Paint(World& world, UiDrawList& list);
  /// Adds a small dark panel with `lines` of text in the top-left corner of a screen `screen`
  /// pixels big, sized to the text.
  void PaintPanel(const std::vector<std::string>& lines, glm::vec2 screen, UiDrawList& list);

  /// Adds a plain rectangle shaded from `top` down to `bottom`, over what is in `list`.
  void PaintRect(const PixelRect& rect, const glm::vec4& top, const glm::vec4& bottom, UiDrawList& list) {
    PlainRect(rect, top, bottom, 0, list);
  }
  /// Adds `text` laid out in `rect` (nothing without a font).
  void PaintLabel(const std::string& text, int pixelSize, bool bold, TextAlignment alignment, const PixelRect& rect,
                  const glm::vec4& colour, UiDrawList& list) {
    PaintText(text, pixelSize, bold, alignment, rect, colour, 0, list);
  }

  /// The multiplier and the greying of a look.
  static glm::vec4 LookTint(SelectableLook look);
  static float LookGrey(SelectableLook look);

  const UiAtlas& Atlas() const { return atlas_; }
  /// Whether a font was found; false until the first text asks for one.
  bool HasFont() const { return regular_ != nullptr; }

private:
  struct Style {
    glm::vec4 tint{1, 1, 1, 1};
    float grey = 0;
  };
  void PaintBelow(const SceneObject& object, const PixelRect& rect, float scale, Style style, UiDrawList& list);
  void PaintImage(const Image& image, const PixelRect& rect, float scale, const Style& style, UiDrawList& list);
  void PaintText(const std::string& text, int pixelSize, bool bold, TextAlignment alignment, const PixelRect& rect,
                 const glm::vec4& colour, float grey, UiDrawList& list);
  void PlainRect(const PixelRect& rect, const glm::vec4& top, const glm::vec4& bottom, float grey, UiDrawList& list);
  void Region(const AtlasRegion& region, glm::vec2 min, glm::vec2 max, glm::vec2 texelMin, glm::vec2 texelMax,
              const glm::vec4& top, const glm::vec4& bottom, float grey, UiDrawList& list);
  const Font* FontFor(bool bold);
  Style StyleOf(const Selectable& selectable) const;

  std::filesystem::path fontFile_;
  DebugLog& log_;
  SpriteLibrary& sprites_;
  UiAtlas atlas_;
  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
  bool fontsTried_ = false;
  std::set<std::string> unplaceable_;  // sprites too big for the atlas, logged once
  const Selectable* pressed_ = nullptr;
};

}  // namespace rubble
