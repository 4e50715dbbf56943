#pragma once

#include <glm/glm.hpp>

#include "platform/app/EngineService.h"

namespace rubble {

class AppShell;
class DebugLog;
class PointerInput;
class SceneObject;
class World;

/// The user interface's logic: canvases laid out on the screen, hit-testing topmost first, and
/// each frame's pointer-down and pointer-up notifications and button clicks, before Update.
class UiSystem final : public EngineService {
public:
  UiSystem(World& world, PointerInput& input, AppShell& app, DebugLog& log);

  void BeforeUpdate() override;

  /// The topmost widget that takes the pointer at a screen point (pixels, origin top-left), or
  /// nullptr.
  SceneObject* HitTest(glm::vec2 point);

private:
  World& world_;
  PointerInput& input_;
  AppShell& app_;
  DebugLog& log_;
};

}  // namespace rubble
