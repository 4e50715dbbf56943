/*
 * Puts together user interface objects for tests, feeds the engine pointer presses and fills in
 * operation bindings.
 */
#include "support/UiFixture.h"

namespace rubble::test {

SceneObject& UiTest::MakeCanvas(const std::string& name, int32_t sortOrder) {
  SceneObject& object = world.CreateObject(name);
  Canvas& canvas = object.AddComponent<Canvas>();
  canvas.referenceResolution = {static_cast<float>(engine.GetScreen().Width()),
                                static_cast<float>(engine.GetScreen().Height())};
  canvas.sortOrder = sortOrder;
  return object;
}

SceneObject& UiTest::MakeBox(const std::string& name, SceneObject& parent, glm::vec2 topLeft, glm::vec2 size,
                             bool withImage) {
  SceneObject& object = world.CreateObject(name, &parent);
  RectTransform& rect = object.AddComponent<RectTransform>();
  // Anchors and pivot sit at the parent's top-left corner in a space whose y grows upwards, so the
  // downward offset changes sign: a topLeft of {1150, 20} becomes an anchoredPosition of {1150,
  // -20}.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
  rect.sizeDelta = size;
  rect.anchoredPosition = {topLeft.x, -topLeft.y};
  if (withImage) object.AddComponent<Image>();
  return object;
}

void UiTest::Tap(glm::vec2 pressAt, glm::vec2 releaseAt) {
  engine.Input().QueueDown(pressAt);
  // A frame has to pass between the two events, so that the press and the release are handled in
  // separate frames.
  Frames(1);
  engine.Input().QueueUp(releaseAt);
  Frames(1);
}

OperationBinding Bind(Component& target, const std::string& operation, OpArg arg) {
  OperationBinding binding;
  binding.target = Ref<Component>(&target);
  binding.component = target.Type().Name();
  binding.operation = operation;
  binding.arg = std::move(arg);
  return binding;
}

}  // namespace rubble::test
