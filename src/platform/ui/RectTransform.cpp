/*
 * Turns anchors, pivot and offsets into pixel rectangles. Nothing is cached: each query climbs to
 * the outermost canvas, then lays out every rectangle on the way back down, feeding each result to
 * the next as its parent.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/FieldTypes.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace rubble {

RUBBLE_REGISTER(RectTransform, type) {
  type.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

std::optional<PixelRect> RectTransform::ScreenRectOf(const SceneObject& object) {
  // The chain from the object up to its root canvas, laid out from the top down.
  std::vector<const SceneObject*> chain;
  const Canvas* root = nullptr;
  std::size_t rootIndex = 0;
  for (const Transform* at = &object.transform; at; at = at->Parent()) {
    chain.push_back(&at->Owner());
    if (Ref<Canvas> canvas = at->Owner().GetComponent<Canvas>()) {
      // A canvas found higher up overwrites this one, so the outermost sets the scale and the
      // starting rectangle.
      root = canvas.Get();
      rootIndex = chain.size() - 1;
    }
  }
  if (!root) return std::nullopt;
  const float scale = root->ScaleFactor();
  PixelRect rect{{0, 0}, root->ScreenSize()};
  // Starts just below the root, whose own rect transform is ignored because the canvas covers the
  // whole screen. With rootIndex 0 the loop does not run.
  for (std::size_t i = rootIndex; i-- > 0;)
    if (Ref<RectTransform> own = chain[i]->GetComponent<RectTransform>()) rect = own->LayOut(rect, scale);
  return rect;
}

std::optional<PixelRect> RectTransform::ScreenRect() const { return ScreenRectOf(Owner()); }

// With the default fields but anchoredPosition (0, 50), in an 800x600 parent at the origin and
// scale 1, the pivot lands at (400, 350) and the bottom-left at (350, 300), so the top edge is 600
// - (300 + 100) = 200 pixels down.
PixelRect RectTransform::LayOut(const PixelRect& parent, float scale) const {
  // Worked out with y up from the parent's bottom edge, then turned into pixels with y down.
  const glm::vec2 parentSize = parent.size;
  const glm::vec2 low = anchorMin * parentSize;
  const glm::vec2 high = anchorMax * parentSize;
  const glm::vec2 size = high - low + sizeDelta * scale;
  const glm::vec2 pivotAt = glm::mix(low, high, pivot) + anchoredPosition * scale;
  const glm::vec2 bottomLeft = pivotAt - pivot * size;
  const float parentBottom = parent.min.y + parentSize.y;
  return {{parent.min.x + bottomLeft.x, parentBottom - (bottomLeft.y + size.y)}, size};
}

}  // namespace rubble
