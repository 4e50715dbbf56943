/*
 * Turns the frame's pointer state into hit tests, hook calls, drag calls and button clicks.
 * BeforeUpdate passes the state to Press, Drag or Release. Press hit-tests once and keeps what it
 * found as Refs; Drag and Release work from those, so a press belongs to its first targets
 * wherever the pointer goes. HitTest walks the root canvases topmost first and each hierarchy from
 * the last child back, laying out rectangles on the way down.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/CallbackBoundary.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DragTarget.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HierarchyOrder.h"
#include "platform/ui/LiveComponents.h"
#include "platform/ui/RectTransform.h"

namespace rubble {
namespace {

bool TakesPointer(const SceneObject& object) {
  for (const auto& component : object.Components())
    if (const auto* graphic = dynamic_cast<const Graphic*>(component.get()))
      if (graphic->raycastTarget && graphic->IsActiveAndEnabled()) return true;
  return false;
}

bool HasHooks(const Component& component) { return component.Type().HasPointerHooks(); }
bool IsButton(const Component& component) { return dynamic_cast<const Button*>(&component) != nullptr; }
bool IsDragTarget(const Component& component) { return dynamic_cast<const DragTarget*>(&component) != nullptr; }

Button* NearestButton(SceneObject* from) { return static_cast<Button*>(NearestLive(from, IsButton)); }

// Calls `hook` on every active and enabled component of `object` with pointer hooks. The list
// is taken first: a hook may add components.
template <class Hook>
void NotifyHooked(SceneObject* object, const char* callback, Hook&& hook) {
  if (!object) return;
  std::vector<Ref<Component>> receivers;
  for (const auto& component : object->Components())
    if (HasHooks(*component)) receivers.emplace_back(component.get());
  // Each receiver is looked up again right before its call, as an earlier hook may have destroyed
  // or disabled it.
  for (const Ref<Component>& receiver : receivers)
    if (Component* live = receiver.Get(); live && live->IsActiveAndEnabled())
      RunGuarded(*live, callback, [&] { hook(*live); });
}

// Calls `call` on the drag handler `target` while it is active and enabled.
template <class Call>
void NotifyDragged(const Ref<Component>& target, const char* callback, Call&& call) {
  Component* live = target.Get();
  if (!live || !live->IsActiveAndEnabled()) return;
  // Not checked for null: dragged_ is filled through IsDragTarget, so what it holds is a
  // DragTarget.
  auto* handler = dynamic_cast<DragTarget*>(live);
  RunGuarded(*live, callback, [&] { call(*handler); });
}

}  // namespace

UiSystem::UiSystem(PointerInput& input, const Screen& screen) : input_(input), screen_(screen) {}

// Keeps a bare pointer, so a canvas must be removed before it is destroyed.
void UiSystem::AddCanvas(Canvas& canvas) { canvases_.push_back(&canvas); }

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UiSystem::CanvasesTopmostFirst() const {
  struct Placed {
    Canvas* canvas;
    std::vector<std::size_t> place;
  };
  std::vector<Placed> roots;
  // Nested canvases are left out: HitBelow reaches their objects through the root above them.
  for (Canvas* canvas : canvases_)
    if (Canvas::RootOf(canvas->Owner()) == canvas) roots.push_back({canvas, HierarchyPlace(canvas->Owner())});
  std::sort(roots.begin(), roots.end(), [](const Placed& a, const Placed& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder) return a.canvas->sortOrder > b.canvas->sortOrder;
    // With equal sortOrder the places compare element by element, so {0, 2} comes ahead of {0, 1},
    // and {0, 1} ahead of {0}.
    return a.place > b.place;
  });
  std::vector<Canvas*> sorted;
  for (const Placed& root : roots) sorted.push_back(root.canvas);
  return sorted;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> sorted = CanvasesTopmostFirst();
  std::reverse(sorted.begin(), sorted.end());
  return sorted;
}

SceneObject* UiSystem::HitTest(glm::vec2 point) {
  const PixelRect screen{{0, 0}, screen_.Size()};
  if (!screen.Contains(point)) return nullptr;
  for (Canvas* canvas : CanvasesTopmostFirst())
    if (SceneObject* hit = HitBelow(canvas->Owner(), screen, canvas->ScaleFactor(), point)) return hit;
  return nullptr;
}

// `rect` is the object's own, already laid out. Children are tried before the object itself, and
// outside its rectangle too, so a child that sticks out can still be hit.
SceneObject* UiSystem::HitBelow(SceneObject& object, const PixelRect& rect, float scale, glm::vec2 point) const {
  if (!object.IsActiveInHierarchy()) return nullptr;
  // Children are drawn after their parent, the later ones over the earlier ones.
  const auto& children = object.transform.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    SceneObject& below = (*child)->Owner();
    // A child without a RectTransform takes over its parent's rectangle.
    const Ref<RectTransform> own = below.GetComponent<RectTransform>();
    if (SceneObject* hit = HitBelow(below, own ? own->LayOut(rect, scale) : rect, scale, point)) return hit;
  }
  return TakesPointer(object) && rect.Contains(point) ? &object : nullptr;
}

void UiSystem::BeforeUpdate() {
  const PointerEvent event{input_.Position()};
  // The release is tested apart from the other two, so a press and release within one frame still
  // run Press and then Release, which can click.
  if (input_.WentDown()) Press(event);
  else if (input_.IsHeld()) Drag(event);
  if (input_.WentUp()) Release(event);
}

void UiSystem::Press(const PointerEvent& event) {
  SceneObject* hit = HitTest(event.position);
  // Set before the hooks run, so a hook that asks for PressedObject or IsPointerOverElement sees
  // this press.
  pressed_ = hit;
  pressOnElement_ = hit != nullptr;
  lastPosition_ = event.position;
  if (!hit) return;
  Button* button = NearestButton(hit);
  // An unworkable nearest button rules out the click; no button further up is tried.
  button_ = button && button->IsWorkable() ? button : nullptr;
  dragged_ = NearestLive(hit, IsDragTarget);
  Component* hooked = NearestLive(hit, HasHooks);
  hooked_ = hooked ? &hooked->Owner() : nullptr;
  NotifyHooked(hooked_.Get(), "OnPointerDown", [&](Component& receiver) { receiver.OnPointerDown(event); });
  NotifyDragged(dragged_, "OnDragStart", [&](DragTarget& handler) { handler.OnDragStart(event); });
}

void UiSystem::Drag(const PointerEvent& event) {
  if (event.position == lastPosition_) return;
  lastPosition_ = event.position;
  NotifyDragged(dragged_, "OnDrag", [&](DragTarget& handler) { handler.OnDrag(event); });
}

void UiSystem::Release(const PointerEvent& event) {
  // The hooks run first and may destroy the button, so button_ is read only afterwards.
  NotifyHooked(hooked_.Get(), "OnPointerUp", [&](Component& receiver) { receiver.OnPointerUp(event); });
  if (Button* button = button_.Get(); button && NearestButton(HitTest(event.position)) == button) button->Click();
  NotifyDragged(dragged_, "OnDragEnd", [&](DragTarget& handler) { handler.OnDragEnd(event); });
  pressed_.Reset();
  pressOnElement_ = false;
  hooked_.Reset();
  button_.Reset();
  dragged_.Reset();
}

}  // namespace rubble
