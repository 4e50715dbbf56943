#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineService.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/PixelRect.h"

namespace rubble {

class Button;
class Canvas;
class PointerInput;
class Screen;
struct PointerEvent;

/// The user interface's logic: canvases laid out on the screen, hit-testing topmost first, and
/// each frame's pointer notifications and button clicks, before Update.
///
/// When the pointer goes down on a widget (the topmost graphic that takes the pointer there):
/// - the behaviours with pointer hooks on the nearest object at or above the hit get
///   OnPointerDown, and OnPointerUp when the pointer comes up, wherever it is then;
/// - the nearest drag handler at or above the hit (a slider, a joystick) gets OnDragStart, then
///   OnDrag whenever the pointer moves while held, and OnDragEnd when it comes up;
/// - the nearest button at or above the hit is clicked if the pointer comes up over it again.
/// Only components that are active and enabled take part. The press still reaches the
/// PointerInput as usual, so code that looks at the pointer sees it too.
class UiSystem final : public EngineService {
public:
  /// Reads the pointer from `input` and the screen's size from `screen`.
  UiSystem(PointerInput& input, const Screen& screen);

  void BeforeUpdate() override;

  /// The topmost object whose graphic takes the pointer at a screen point (pixels, origin
  /// top-left), or nullptr.
  SceneObject* HitTest(glm::vec2 point);
  /// The object the pointer went down on while it is held (nullptr when not held, or held
  /// since it went down elsewhere).
  SceneObject* PressedObject() const { return pressed_.Get(); }
  /// Whether the pointer went down on an element that takes the pointer (a button, a slider,
  /// a graphic that is a raycast target, a joystick): true from the frame of that press, so
  /// already in its Update, until the pointer comes up. Scene code asks it to leave such a
  /// press to the user interface.
  bool IsPointerOverElement() const { return pressOnElement_; }
  /// The active canvases that are not below another canvas, in drawing order (bottom first).
  std::vector<Canvas*> CanvasesInDrawOrder() const;

  /// A canvas became (or stopped being) active and enabled; its widgets take part from now on.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);

private:
  void Press(const PointerEvent& event);
  void Drag(const PointerEvent& event);
  void Release(const PointerEvent& event);
  std::vector<Canvas*> CanvasesTopmostFirst() const;
  SceneObject* HitBelow(SceneObject& object, const PixelRect& parentRect, float scale, glm::vec2 point) const;

  PointerInput& input_;
  const Screen& screen_;
  std::vector<Canvas*> canvases_;
  Ref<SceneObject> pressed_;
  Ref<SceneObject> hooked_;  // the object whose behaviours got OnPointerDown
  Ref<Button> button_;
  Ref<Component> dragged_;
  glm::vec2 lastPosition_{0, 0};
  // Kept apart from pressed_, which empties when the element is destroyed while still held.
  bool pressOnElement_ = false;
};

}  // namespace rubble
