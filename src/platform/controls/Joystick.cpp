/*
 * Turns pointer drags into a stick vector in x_ and y_, from which the handle is placed. MoveTo()
 * updates the state and the visuals before it calls the game's hook, while Release() calls the
 * hook first, so that it still sees the last position, and then recentres. TurnToward() reads the
 * same vector to rotate an object over several frames.
 */
#include "platform/controls/Joystick.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace rubble {

RUBBLE_REGISTER(Joystick, type) {
  type.Field("handle", &Joystick::handle)
      .Field("radius", &Joystick::radius)
      .Field("alphaControll", &Joystick::alphaControll)
      .Field("x", &Joystick::x_, FieldUse::Runtime)
      .Field("y", &Joystick::y_, FieldUse::Runtime)
      .Field("held", &Joystick::held_, FieldUse::Runtime);
}

void Joystick::Awake() {
  // Later placements are measured from this stored position rather than from the handle's current
  // one, so they don't add up.
  if (const RectTransform* rest = handle.Get()) handleRest_ = rest->anchoredPosition;
  ShowAlpha();
}

void Joystick::OnDisable() {
  if (held_) Release();
}

void Joystick::OnDragStart(const PointerEvent& event) { MoveTo(event.position); }

void Joystick::OnDrag(const PointerEvent& event) {
  // held_ is set once MoveTo() has found a rectangle and a canvas, so drags that follow a failed
  // press or a disable are ignored.
  if (held_) MoveTo(event.position);
}

void Joystick::OnDragEnd(const PointerEvent& /*event*/) {
  if (held_) Release();
}

void Joystick::MoveTo(glm::vec2 pointer) {
  const auto rect = RectTransform::ScreenRectOf(Owner());
  const Canvas* canvas = Canvas::RootOf(Owner());
  if (!rect || !canvas) return;
  // The radius is scaled to the screen to match the pointer: a radius of 50 at scale factor 2
  // reaches 100, so a pointer 60 to the right of the centre gives x 0.6.
  const float reach = radius > 0 ? radius * canvas->ScaleFactor() : rect->size.x * 0.5f;
  glm::vec2 stick{0, 0};
  if (reach > 0) {
    const glm::vec2 centre = rect->Centre();
    stick = glm::vec2(pointer.x - centre.x, centre.y - pointer.y) / reach;  // the screen's y runs down
    if (glm::length(stick) > 1) stick = glm::normalize(stick);
  }
  x_ = stick.x;
  y_ = stick.y;
  held_ = true;
  PlaceHandle();
  ShowAlpha();
  OnStickDragged();
}

void Joystick::Release() {
  // The stick springs back even when the game's hook fails, or it would look held for good.
  try {
    OnStickReleased();
  } catch (...) {
    Recentre();
    throw;
  }
  Recentre();
}

void Joystick::Recentre() {
  x_ = y_ = 0;
  held_ = false;
  PlaceHandle();
  ShowAlpha();
}

void Joystick::PlaceHandle() {
  RectTransform* knob = handle.Get();
  if (!knob) return;
  float reach = radius;
  if (reach <= 0) {
    // Half the background's width, in canvas units.
    const auto rect = RectTransform::ScreenRectOf(Owner());
    const Canvas* canvas = Canvas::RootOf(Owner());
    // Dividing by the scale factor goes back to canvas units: a background 200 wide on screen at
    // scale factor 2 gives a reach of 50.
    reach = rect && canvas ? rect->size.x * 0.5f / canvas->ScaleFactor() : 0;
  }
  knob->anchoredPosition = handleRest_ + glm::vec2(x_, y_) * reach;
}

void Joystick::ShowAlpha() const {
  const float alpha = held_ ? alphaControll.pressedAlpha : alphaControll.idleAlpha;
  if (Graphic* background = Owner().GetComponent<Graphic>().Get()) background->colour.w = alpha;
  if (const RectTransform* knob = handle.Get())
    if (Graphic* drawn = knob->Owner().GetComponent<Graphic>().Get()) drawn->colour.w = alpha;
}

void Joystick::TurnToward(Transform& object, float rate) const {
  // A centred stick has no direction, and normalizing a zero vector would not give a usable one.
  if (x_ == 0 && y_ == 0) return;
  const glm::quat target = glm::quatLookAtLH(glm::normalize(glm::vec3(x_, 0, y_)), glm::vec3(0, 1, 0));
  // At rate 10 a frame of 0.02 seconds covers 0.2 of the remaining turn; the clamp keeps a long
  // frame from overshooting the target.
  const float fraction = std::clamp(Clock().FrameTime() * rate, 0.0f, 1.0f);
  object.SetRotation(glm::slerp(object.Rotation(), target, fraction));
}

}  // namespace rubble
