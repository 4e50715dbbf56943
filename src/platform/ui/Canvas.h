#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// The root of a user interface laid over the whole screen. Its widgets are laid out in canvas
/// units: a canvas is `referenceResolution` units big on a screen of that size, and on other
/// screens the units scale by the screen's width ratio (`matchWidthOrHeight` 0), its height
/// ratio (1) or a geometric blend of the two in between.
///
/// Canvases are drawn by `sortOrder`, then in hierarchy order, and within one its objects in
/// hierarchy order, so what is drawn last is on top and takes the pointer first. A canvas below
/// another canvas is laid out and drawn as a part of the outer one.
class Canvas final : public Component {
  RUBBLE_COMPONENT(Canvas)
public:
  /// The topmost object of `object`'s ancestors (itself included) with a canvas: the canvas its
  /// widgets belong to, or nullptr.
  static Canvas* RootOf(const SceneObject& object);

  /// Screen pixels per canvas unit.
  float ScaleFactor() const;
  /// The screen's size in pixels, which the canvas covers.
  glm::vec2 ScreenSize() const;

  void OnEnable() override;
  void OnDisable() override;

  /// The screen size, in canvas units, the layout was made for.
  glm::vec2 referenceResolution{800, 600};
  /// 0 scales by width, 1 by height.
  float matchWidthOrHeight = 0;
  /// Canvases with a higher order are drawn later, over those with a lower one.
  int32_t sortOrder = 0;
};

}  // namespace rubble
