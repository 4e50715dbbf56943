#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/OperationBinding.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"

namespace rubble::test {

/// An engine with helpers to build user interfaces in code, on a 1280x720 screen.
class UiTest : public EngineTest {
protected:
  /// A canvas object (a root of the running scene) made for the screen's size, so that one
  /// canvas unit is one pixel.
  SceneObject& MakeCanvas(const std::string& name, int32_t sortOrder = 0);
  /// An object below `parent` whose rectangle is `size` pixels at `topLeft` pixels from the
  /// parent's top-left corner (on a canvas of one unit a pixel), with an image unless told not.
  SceneObject& MakeBox(const std::string& name, SceneObject& parent, glm::vec2 topLeft, glm::vec2 size,
                       bool withImage = true);
  /// Presses at `pressAt` in one frame and releases at `releaseAt` in the next.
  void Tap(glm::vec2 pressAt, glm::vec2 releaseAt);
  void Tap(glm::vec2 at) { Tap(at, at); }
};

/// A binding of `operation` of `target`, with `arg`.
OperationBinding Bind(Component& target, const std::string& operation, OpArg arg = {});

}  // namespace rubble::test
