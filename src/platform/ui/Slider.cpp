/*
 * Turns pointer positions into values and values into anchor positions for the fill and handle.
 * Pointer input and SetValue share one path: the value is fitted, compared with the current one,
 * stored, shown and then announced. Enabling fits and shows the value too, but announces nothing.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/FieldTypes.h"

namespace rubble {

RUBBLE_REGISTER(Slider, type) {
  type.Inherit<Selectable>()
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Op("SetValue", &Slider::SetValue);
}

float Slider::Fit(float raw) const {
  // The ends are sorted first because std::clamp needs low <= high, and minValue may be the larger
  // one.
  const float fitted = std::clamp(raw, std::min(minValue, maxValue), std::max(minValue, maxValue));
  return wholeNumbers ? std::round(fitted) : fitted;
}

void Slider::SetValue(float newValue) {
  const float fitted = Fit(newValue);
  // Compared after fitting, so a drag that stays within the same whole number runs no bindings.
  if (fitted == value) return;
  value = fitted;
  PlaceParts();
  // A bound operation may change the list (or destroy the slider); the change runs what it had.
  const std::vector<OperationBinding> bindings = onValueChanged;
  DebugLog& log = Log();
  for (const OperationBinding& binding : bindings) {
    const Component* target = binding.target.Get();
    const OperationInfo* operation = target ? target->Type().FindOperation(binding.operation) : nullptr;
    if (operation && operation->arg == ArgKind::Float) binding.Invoke(log, OpArg(value));
    else binding.Invoke(log);  // also reports a target that is gone
  }
}

float Slider::NormalizedValue() const {
  // Equal ends would divide by zero below. A reversed range works: from 10 to 0, value 4 gives -6
  // / -10 = 0.6.
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::OnEnable() {
  // Content sets the value as it is written; bring it into the range without an event.
  value = Fit(value);
  PlaceParts();
}

void Slider::OnDragStart(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::OnDrag(const PointerEvent& event) { SetFromPointer(event.position); }

void Slider::SetFromPointer(glm::vec2 position) {
  if (!IsWorkable()) return;
  const auto rect = RectTransform::ScreenRectOf(Owner());
  if (!rect || rect->size.x <= 0) return;
  // For a rectangle starting at x 100 and 200 wide, a pointer at 150 gives 0.25; over a range of 0
  // to 10 that is 2.5, or 3 with wholeNumbers. A pointer dragged past an end keeps that end's
  // value.
  const float fraction = std::clamp((position.x - rect->min.x) / rect->size.x, 0.0f, 1.0f);
  SetValue(std::lerp(minValue, maxValue, fraction));
}

void Slider::PlaceParts() {
  const float fraction = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) fill->anchorMax.x = fraction;
  if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = fraction;
}

}  // namespace rubble
