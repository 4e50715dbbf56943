/*
 * Finds the canvas that governs an object and works out how many pixels one of its units covers on
 * the current screen. Enabling and disabling a canvas adds it to and removes it from the UiSystem.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"
#include "platform/ui/UiSystem.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/SceneObject.h"

namespace rubble {

RUBBLE_REGISTER(Canvas, type) {
  type.Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder);
}

Canvas* Canvas::RootOf(const SceneObject& object) {
  Canvas* root = nullptr;
  // The walk goes on past the first canvas found, so an outer one replaces a nested one.
  for (const Transform* at = &object.transform; at; at = at->Parent())
    if (Ref<Canvas> canvas = at->Owner().GetComponent<Canvas>()) root = canvas.Get();
  return root;
}

glm::vec2 Canvas::ScreenSize() const {
  return Service<Screen>().Size();
}

float Canvas::ScaleFactor() const {
  const glm::vec2 screen = ScreenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  // Blending the logarithms makes a half-way match the geometric mean of the two ratios.
  const float byWidth = std::log2(screen.x / referenceResolution.x);
  const float byHeight = std::log2(screen.y / referenceResolution.y);
  // With reference 800x600, screen 1600x600 and match 0.5, the logarithms are 1 and 0, and the
  // scale is 2^0.5, about 1.41.
  return std::exp2(std::lerp(byWidth, byHeight, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
}

void Canvas::OnEnable() { Service<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() { Service<UiSystem>().RemoveCanvas(*this); }

}  // namespace rubble
