#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// What a user-interface object draws (an image or a text) in its rectangle. Graphics are
/// what the pointer hits: an enabled graphic with raycastTarget on an active object takes the
/// pointer anywhere in its rectangle, for itself and the widgets above it in the hierarchy.
class Graphic : public Component {
  RUBBLE_COMPONENT(Graphic)
public:
  /// Only images and texts are made.
  ~Graphic() override = 0;

  /// The tint, straight alpha.
  glm::vec4 colour{1, 1, 1, 1};
  /// Whether the graphic takes the pointer.
  bool raycastTarget = true;
};

}  // namespace rubble
