#pragma once

#include <glm/glm.hpp>

namespace rubble {

class UiDrawList;
class UiPainter;

/// Something drawn over every canvas of the user interface (a full-screen ad, a banner strip).
class UiOverlay {
public:
  virtual ~UiOverlay() = default;
  /// Adds its quads to `list` for a screen `screen` pixels big, with `painter`'s atlas and fonts.
  virtual void PaintOver(UiPainter& painter, UiDrawList& list, glm::vec2 screen) = 0;
};

}  // namespace rubble
