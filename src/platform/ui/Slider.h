#pragma once

#include <vector>

#include "platform/core/OperationBinding.h"
#include "platform/core/Ref.h"
#include "platform/ui/DragTarget.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace rubble {

/// A horizontal slider from minValue (left) to maxValue (right). Pressing or dragging along its
/// rectangle sets the value under the pointer. Each change of the value runs onValueChanged:
/// an operation that takes a float gets the new value, any other its bound argument.
///
/// The fill (stretching from the left to the value) and the handle (standing at the value)
/// are placed through their anchors' x, as fractions of their parent's rectangle.
class Slider final : public Selectable, public DragTarget {
  RUBBLE_COMPONENT(Slider)
public:
  /// The value.
  float Value() const { return value; }
  /// Sets the value, clamped to the range and rounded when wholeNumbers; runs onValueChanged
  /// only when that changes it.
  void SetValue(float newValue);
  /// The value as a fraction of the range, 0 at minValue.
  float NormalizedValue() const;

  void OnEnable() override;
  void OnDragStart(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;

  /// The values at the left and the right end.
  float minValue = 0;
  float maxValue = 1;
  /// Whether the value keeps to whole numbers.
  bool wholeNumbers = false;
  /// The value; content may set it, code goes through SetValue.
  float value = 0;
  /// What a change of the value runs, in order.
  std::vector<OperationBinding> onValueChanged;
  /// The fill stretched to the value, and the handle placed at it (both optional).
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

private:
  float Fit(float raw) const;
  void SetFromPointer(glm::vec2 position);
  void PlaceParts();
};

}  // namespace rubble
