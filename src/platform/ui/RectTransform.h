#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/PixelRect.h"

namespace rubble {

/// The rectangle of a user-interface object, placed within its parent's rectangle (the screen
/// for a canvas's own object). Vectors are in canvas units with y up, as in common UI systems:
/// - the anchors are fractions of the parent's rectangle (0,0 its bottom-left corner, 1,1 its
///   top-right); with both anchors at one point the rectangle keeps its size, with them apart
///   it stretches with the parent;
/// - sizeDelta is what the rectangle has beyond the span between its anchors (its whole size
///   when they meet);
/// - pivot is a fraction of the rectangle itself, the point anchoredPosition places, measured
///   from the point the pivot picks between the anchors.
/// An object below a canvas without a rect transform takes its parent's rectangle. The object's
/// transform does not take part in the layout.
class RectTransform final : public Component {
  RUBBLE_COMPONENT(RectTransform)
public:
  /// The screen rectangle of any object below a canvas (or of a canvas's own object); nullopt
  /// when no canvas is above it.
  static std::optional<PixelRect> ScreenRectOf(const SceneObject& object);

  /// This object's screen rectangle (see ScreenRectOf).
  std::optional<PixelRect> ScreenRect() const;
  /// The rectangle within a parent's screen rectangle, at `scale` pixels per canvas unit.
  PixelRect LayOut(const PixelRect& parent, float scale) const;

  /// The lower-left and upper-right anchors, as fractions of the parent's rectangle.
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// The point of the rectangle that anchoredPosition places, as a fraction of its size.
  glm::vec2 pivot{0.5f, 0.5f};
  /// The size beyond the span between the anchors, in canvas units.
  glm::vec2 sizeDelta{100, 100};
  /// The pivot's offset from its point between the anchors, in canvas units.
  glm::vec2 anchoredPosition{0, 0};
};

}  // namespace rubble
