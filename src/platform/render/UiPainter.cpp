/*
 * Walks each canvas's object tree and turns images and texts into textured quads. Rectangle, scale
 * and style are passed down the recursion, while the atlas, the fonts and the pressed selectable
 * are shared state. Images and glyphs first get a region from the atlas, then everything goes
 * through Region, which converts texels to texture coordinates and appends to the draw list. Paint
 * clears the list and lets the atlas restart, so panels, labels and extra rectangles for the same
 * frame must be added after it.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"
#include "platform/assets/Font.h"
#include "platform/assets/TextLayout.h"
#include "platform/core/DebugLog.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LiveComponents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace rubble {
namespace {

// Glyphs bigger than this are not baked; such text is drawn at this size.
constexpr int kLargestFontPixels = 400;

bool IsSelectable(const Component& component) { return dynamic_cast<const Selectable*>(&component) != nullptr; }

const Selectable* LiveSelectable(const SceneObject& object) {
  return static_cast<const Selectable*>(LiveComponent(object, IsSelectable));
}

const Selectable* NearestSelectable(const SceneObject* from) {
  return static_cast<const Selectable*>(NearestLive(from, IsSelectable));
}

}  // namespace

UiPainter::UiPainter(SpriteLibrary& sprites, std::filesystem::path fontFile, DebugLog& log)
    : fontFile_(std::move(fontFile)), log_(log), sprites_(sprites) {}

// Defined here, where Font is a complete type, because the header only declares it and unique_ptr
// needs the full type to delete it.
UiPainter::~UiPainter() = default;

glm::vec4 UiPainter::LookTint(SelectableLook look) {
  switch (look) {
    case SelectableLook::Normal: return {1, 1, 1, 1};
    case SelectableLook::Pressed: return {0.72f, 0.72f, 0.72f, 1};
    case SelectableLook::Disabled: return {0.62f, 0.62f, 0.62f, 0.75f};
  }
  return {1, 1, 1, 1};
}

float UiPainter::LookGrey(SelectableLook look) { return look == SelectableLook::Disabled ? 0.85f : 0.0f; }

// Disabled is tested first, so a selectable that stops being interactable while held down shows as
// disabled. Pressed is decided by address against the one found at the start of Paint.
UiPainter::Style UiPainter::StyleOf(const Selectable& selectable) const {
  const SelectableLook look = !selectable.interactable ? SelectableLook::Disabled
                              : &selectable == pressed_ ? SelectableLook::Pressed
                                                        : SelectableLook::Normal;
  return {LookTint(look), LookGrey(look)};
}

// Loading is attempted once, whether or not it succeeds, so a missing font is neither searched for
// nor logged on every text. Bold falls back to the regular face when it has no file of its own or
// fails to load; the result is nullptr when there is no regular face.
const Font* UiPainter::FontFor(bool bold) {
  if (!fontsTried_) {
    fontsTried_ = true;
    const FontFiles files = FindFontFiles(fontFile_);
    std::string error;
    regular_ = Font::Load(files.regular, error);
    if (!regular_) {
      log_.Error("UI: no font, so texts are not drawn: " + error);
    } else if (files.bold != files.regular) {
      bold_ = Font::Load(files.bold, error);
      if (!bold_) log_.Warning("UI: bold texts are drawn in the regular face: " + error);
    }
  }
  return bold && bold_ ? bold_.get() : regular_.get();
}

void UiPainter::Paint(World& world, UiDrawList& list) {
  list.Clear();
  // Must come before the first region is requested, because it may discard every page.
  atlas_.BeginFrame();
  const UiSystem& ui = world.Services().Get<UiSystem>();
  // Found once per frame, before the walk that compares against it. Searching upwards lets a press
  // on a button's label count as a press on the button.
  pressed_ = NearestSelectable(ui.PressedObject());
  const PixelRect screen{{0, 0}, world.Services().Get<Screen>().Size()};
  for (const Canvas* canvas : ui.CanvasesInDrawOrder())
    PaintBelow(canvas->Owner(), screen, canvas->ScaleFactor(), Style{}, list);
}

// Style is passed by value, so a change made here reaches this object's graphics and its
// descendants but not its siblings. A nearer selectable replaces the inherited style rather than
// multiplying with it. Own components are painted before children, which puts the children on top.
void UiPainter::PaintBelow(const SceneObject& object, const PixelRect& rect, float scale, Style style,
                           UiDrawList& list) {
  if (!object.IsActiveInHierarchy()) return;
  if (const Selectable* selectable = LiveSelectable(object)) style = StyleOf(*selectable);
  for (const auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(component.get())) {
      PaintImage(*image, rect, scale, style, list);
    } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
      // Font size is in canvas units: 24 at scale 1.5 is baked at 36 pixels. A size that rounds to
      // 0 is skipped below.
      const int pixels = std::min(kLargestFontPixels, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * scale)));
      if (!text->text.empty() && pixels >= 1)
        PaintText(text->text, pixels, text->bold, text->alignment, rect, text->colour * style.tint, style.grey, list);
    }
  }
  for (const Transform* child : object.transform.Children()) {
    const SceneObject& below = child->Owner();
    // An object without a RectTransform passes its parent's rectangle on unchanged.
    const Ref<RectTransform> own = below.GetComponent<RectTransform>();
    PaintBelow(below, own ? own->LayOut(rect, scale) : rect, scale, style, list);
  }
}

// The region must be valid, since its page number is used as an index. Texel positions count from
// the region's corner: texel 28 of a region starting at 100 on a 1024 page maps to 128 / 1024 =
// 0.125. Empty or inverted rectangles add nothing.
void UiPainter::Region(const AtlasRegion& region, glm::vec2 min, glm::vec2 max, glm::vec2 texelMin, glm::vec2 texelMax,
                       const glm::vec4& top, const glm::vec4& bottom, float grey, UiDrawList& list) {
  if (max.x <= min.x || max.y <= min.y) return;
  const glm::vec2 page = atlas_.PageSize(region.page);
  const glm::vec2 origin(region.min);
  list.AddQuad(region.page, min, max, (origin + texelMin) / page, (origin + texelMax) / page, top, bottom, grey);
}

void UiPainter::PlainRect(const PixelRect& rect, const glm::vec4& top, const glm::vec4& bottom, float grey,
                          UiDrawList& list) {
  const AtlasRegion white = atlas_.White();
  // Both texture corners are this one point, so the whole rectangle samples white however large it
  // is, and filtering never reaches the padding.
  const glm::vec2 middle = glm::vec2(white.size) * 0.5f;
  Region(white, rect.min, rect.Max(), middle, middle, top, bottom, grey, list);
}

void UiPainter::PaintImage(const Image& image, const PixelRect& rect, float scale, const Style& style,
                           UiDrawList& list) {
  const glm::vec4 colour = image.colour * style.tint;
  const Sprite* sprite = image.sprite.IsEmpty() ? nullptr : sprites_.Get(image.sprite.Name());
  AtlasRegion region;
  if (sprite) {
    region = atlas_.SpriteRegion(*sprite);
    // Only an oversized sprite is logged, and the set limits that to once per name. A sprite
    // refused because the pages are full draws plain for now and can succeed after the atlas
    // restarts.
    if (!region.IsValid() &&
        std::max(sprite->image.width, sprite->image.height) > UiAtlas::kLargestPicture &&
        unplaceable_.insert(image.sprite.Name()).second)
      log_.Error("Sprite \"" + image.sprite.Name() + "\" is bigger than " + std::to_string(UiAtlas::kLargestPicture) +
                 " pixels; drawn as a plain rectangle");
  }
  // Covers an image with no sprite name, a sprite the library did not return and a picture the
  // atlas could not place. Past this point sprite is not null.
  if (!region.IsValid()) {
    PlainRect(rect, colour, colour, style.grey, list);
    return;
  }
  const glm::vec4 top = colour * sprite->shadeTop;
  const glm::vec4 bottom = colour * sprite->shadeBottom;
  const glm::vec2 texels(region.size);
  if (sprite->sliceInset <= 0) {
    Region(region, rect.min, rect.Max(), {0, 0}, texels, top, bottom, style.grey, list);
    return;
  }
  // Nine slices: the edges keep their size in canvas units, the middle stretches. A rectangle
  // smaller than two edges shrinks them to meet in its middle.
  const float texelInset = std::min(sprite->sliceInset, std::min(texels.x, texels.y) * 0.5f);
  // With 16 texels of inset, 2 pixels per unit and scale 1.5, an edge is 16 / 2 * 1.5 = 12 screen
  // pixels. The lower bound avoids dividing by zero.
  const float inset = texelInset / std::max(sprite->pixelsPerUnit, 1e-3f) * scale;
  const glm::vec2 edge = glm::min(glm::vec2(inset), rect.size * 0.5f);
  const float xs[] = {rect.min.x, rect.min.x + edge.x, rect.Max().x - edge.x, rect.Max().x};
  const float ys[] = {rect.min.y, rect.min.y + edge.y, rect.Max().y - edge.y, rect.Max().y};
  const float us[] = {0, texelInset, texels.x - texelInset, texels.x};
  const float vs[] = {0, texelInset, texels.y - texelInset, texels.y};
  // Interpolates over the full height so that the three rows form one continuous gradient: in a
  // 100-pixel rectangle with 10-pixel edges they meet at 0.1 and 0.9.
  const auto shadeAt = [&](float y) {
    return rect.size.y > 0 ? glm::mix(top, bottom, (y - rect.min.y) / rect.size.y) : top;
  };
  for (int row = 0; row < 3; ++row) {
    const glm::vec4 rowTop = shadeAt(ys[row]);
    const glm::vec4 rowBottom = shadeAt(ys[row + 1]);
    // When the edges have shrunk to meet, the middle pieces have no size and Region drops them.
    for (int column = 0; column < 3; ++column)
      Region(region, {xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
             {us[column + 1], vs[row + 1]}, rowTop, rowBottom, style.grey, list);
  }
}

void UiPainter::PaintText(const std::string& text, int pixelSize, bool bold, TextAlignment alignment,
                          const PixelRect& rect, const glm::vec4& colour, float grey, UiDrawList& list) {
  const Font* font = FontFor(bold);
  if (!font) return;
  const TextBlock block = LayOutText(*font, static_cast<float>(pixelSize), text, rect.size, alignment);
  // Whole pixels, so glyphs baked on the pixel grid stay crisp.
  const glm::vec2 origin = glm::round(rect.min);
  for (const PlacedGlyph& placed : block.glyphs) {
    const AtlasGlyph* glyph = atlas_.Glyph(*font, placed.glyph, pixelSize);
    // A space has no region, and a glyph that found the pages full has no entry; either way the
    // rest of the text is still drawn.
    if (!glyph || !glyph->region.IsValid()) continue;
    const glm::vec2 min = origin + glm::round(placed.pen) + glm::vec2(glyph->offset);
    // The quad is exactly as big as the baked bitmap, one texel per screen pixel.
    const glm::vec2 size(glyph->region.size);
    Region(glyph->region, min, min + size, {0, 0}, size, colour, colour, grey, list);
  }
}

void UiPainter::PaintPanel(const std::vector<std::string>& lines, glm::vec2 screen, UiDrawList& list) {
  const Font* font = FontFor(false);
  // Larger on large screens, so it stays readable on a phone's dense display.
  const float scale = std::max(1.0f, std::min(screen.x, screen.y) / 720.0f);
  // A 1080 by 1920 screen gives scale 1080 / 720 = 1.5, hence 21-pixel text and a 12-pixel margin.
  const int pixelSize = static_cast<int>(std::lround(14 * scale));
  const float margin = std::round(8 * scale);
  std::string joined;
  for (const std::string& line : lines) joined += (joined.empty() ? "" : "\n") + line;
  // This estimate sizes the panel when there is no font; otherwise the measured layout replaces
  // it.
  glm::vec2 textSize(120 * scale, static_cast<float>(lines.size()) * static_cast<float>(pixelSize));
  if (font) textSize = LayOutText(*font, static_cast<float>(pixelSize), joined, {0, 0}, TextAlignment::TopLeft).size;
  // The panel goes into the list before its text so that it lies behind it, with one margin on
  // each side.
  const PixelRect panel{glm::vec2(margin), glm::ceil(textSize) + margin * 2};
  const glm::vec4 shade{0.05f, 0.06f, 0.08f, 0.78f};
  PlainRect(panel, shade, shade, 0, list);
  if (font) PaintText(joined, pixelSize, false, TextAlignment::TopLeft, {panel.min + margin, glm::ceil(textSize)},
                      {0.85f, 1, 0.85f, 1}, 0, list);
}

}  // namespace rubble
