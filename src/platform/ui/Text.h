#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAlignment.h"

namespace rubble {

/// A line or a few lines of text in the rectangle, in the colour.
class Text final : public Graphic {
  RUBBLE_COMPONENT(Text)
public:
  /// What it reads.
  std::string text;
  /// The font's size in canvas units.
  int32_t fontSize = 14;
  /// Where the text sits in the rectangle.
  TextAlignment alignment = TextAlignment::TopLeft;
  /// Whether it is drawn in the bold face.
  bool bold = false;
};

}  // namespace rubble
