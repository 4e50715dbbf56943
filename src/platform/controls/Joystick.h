#pragma once

#include <glm/glm.hpp>

#include "platform/controls/AlphaControll.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/ui/DragTarget.h"
#include "platform/ui/RectTransform.h"

namespace rubble {

/// An on-screen joystick: put it on the background's object (with a graphic that takes the
/// pointer) and give it the handle, a child anchored at the background's centre. Pressing on
/// it and dragging moves the stick toward the pointer; releasing it lets the stick spring back.
///
/// The stick's coordinates are each in [-1, 1]: the pointer's offset from the background's
/// centre over the radius, y up on the screen being +y, or the unit direction toward the pointer
/// once it is past the radius. The handle stands at the stick, `radius` times its coordinates
/// from where it rests. The graphics of the background and the handle are drawn with the alpha
/// of `alphaControll`: idle at rest, pressed while held.
///
/// The game subclasses it (registering with Inherit<Joystick>()) and reacts in the hooks.
class Joystick : public Behaviour, public DragTarget {
  RUBBLE_COMPONENT(Joystick)
public:
  /// The stick's coordinates.
  glm::vec2 Coordinates() const { return {x_, y_}; }
  float X() const { return x_; }
  float Y() const { return y_; }
  /// Whether the stick is held.
  bool IsHeld() const { return held_; }

  /// While the stick is off-centre, turns `object` toward the horizontal direction (x, 0, y)
  /// by the fraction `rate` times this frame's time of the way (at most all of it); does
  /// nothing while it is centred.
  void TurnToward(Transform& object, float rate) const;

  void Awake() override;
  void OnDisable() override;
  void OnDragStart(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnDragEnd(const PointerEvent& event) override;

  /// The handle, moved with the stick.
  Ref<RectTransform> handle;
  /// How far the stick reaches, in canvas units; 0 is half the background's width.
  float radius = 0;
  /// The alphas the stick is drawn with at rest and while held.
  AlphaControll alphaControll;

protected:
  /// The stick moved: the pointer went down on it or was dragged. Coordinates() is the new place.
  virtual void OnStickDragged() {}
  /// The stick was let go; Coordinates() is still where it was, and is centred right after
  /// (also when the hook fails).
  virtual void OnStickReleased() {}

private:
  void MoveTo(glm::vec2 pointer);
  void Release();
  void Recentre();
  void PlaceHandle();
  void ShowAlpha() const;

  float x_ = 0;
  float y_ = 0;
  bool held_ = false;
  glm::vec2 handleRest_{0, 0};
};

}  // namespace rubble
