#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/PhysicsTest.h"

namespace rubble::game {
class GameManager;
class SoundManager;
}  // namespace rubble::game

namespace rubble::test {

/// A physics scene for the destruction behaviours: a game controller for the game-wide flags
/// and the massive attack, a sound manager whose clips are named after its fields, and helpers
/// to make templates, strike things and find clones. Every frame is one physics step.
class DestructionTest : public PhysicsTest {
protected:
  DestructionTest();

  /// An inactive template at `position` with `rotation`.
  SceneObject& Template(const std::string& name, glm::vec3 position = {0, 0, 0}, glm::quat rotation = {1, 0, 0, 0});
  /// The running scene's root objects named `name` (clones keep their template's name).
  std::vector<SceneObject*> Roots(std::string_view name) const;
  /// A moving box tagged `tag` at `position`, flying at `velocity` without gravity.
  SceneObject& Projectile(const std::string& name, const std::string& tag, glm::vec3 position, glm::vec3 velocity,
                          float size = 0.5f);
  /// The clips that started playing since the last call.
  std::vector<std::string> TakeSounds();
  /// A registered boolean field of `component`, private ones included.
  static bool& Flag(Component& component, std::string_view name);
  /// Whether some error line contains `fragment`.
  bool ErrorSays(std::string_view fragment) const { return log.Contains(fragment, LogLevel::Error); }

  /// On an active object but switched off, so that its start-up stays out while the routine
  /// of its massive attack can still run.
  game::GameManager* manager = nullptr;
  game::SoundManager* sounds = nullptr;
};

}  // namespace rubble::test
