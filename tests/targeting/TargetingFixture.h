#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "support/UiFixture.h"

namespace rubble {
class Camera;
class CameraShake;
}  // namespace rubble

namespace rubble::game {

class DragHandler;
class GameManager;
class MousePosition;
class SoundManager;

/// Every selection flag, attack 10 having none.
inline constexpr std::array<const char*, 17> kSelectionFlags = {
    "attack1Selected",  "attack2Selected",  "attack3Selected",  "attack4Selected",  "attack5Selected",
    "attack6Selected",  "attack7Selected",  "attack8Selected",  "attack9Selected",  "attack11Selected",
    "attack12Selected", "attack13Selected", "attack14Selected", "attack15Selected", "attack16Selected",
    "attack17Selected", "attack18Selected"};

/// A targeting behaviour wired the way the gameplay scene wires it, on a small scene seen from
/// above: a camera (with a camera shake that stays in place) looking down at open ground tagged
/// "blank", three structures tagged "Hit", "break" and "break2", a box tagged "ground" and sky
/// around them; a canvas with a pause button over the open ground, attack 2's button and the
/// laser's drag handle. Every template is an inactive object named after what it is, each at its
/// own place and turn; the companions, bars and the laser start inactive. The sound manager
/// plays clips named after its fields. The game controller sits on an inactive object so that
/// its own start-up stays out.
class TargetingTest : public rubble::test::UiTest {
protected:
  TargetingTest();

  /// A world point's place on the screen, in pixels.
  glm::vec2 ScreenOf(glm::vec3 point) const;
  /// Presses at a screen point and runs the frame in which the pointer goes down; the release
  /// is queued for the next frame.
  void Press(glm::vec2 at);
  /// Runs frames of 1/60 s of real time until `seconds` more of game time have passed.
  void AdvanceGame(double seconds);

  /// A selection flag (or any boolean field) of the targeting behaviour, by name.
  bool& Flag(const std::string& name);
  /// The selection flags that are true, by name.
  std::vector<std::string> SelectedFlags();
  /// Runs a registered operation of the targeting behaviour as a button would; false when it failed.
  bool Call(const std::string& operation);
  std::vector<std::string> LogTexts() const;
  bool Active(const Ref<SceneObject>& object) const { return object->IsActiveSelf(); }
  /// The clips that started playing since the last call.
  std::vector<std::string> TakeSounds();
  /// The roots of the running scene now, to tell later which are new.
  std::vector<Ref<SceneObject>> Roots() const;
  /// The roots of the running scene that are not in `before`, in order.
  std::vector<SceneObject*> NewRoots(const std::vector<Ref<SceneObject>>& before) const;
  /// The new roots named `name`.
  std::vector<SceneObject*> NewRootsNamed(const std::vector<Ref<SceneObject>>& before, const std::string& name) const;
  /// A template (or a template's child) by name.
  SceneObject& Template(const std::string& name) const { return *templates.at(name); }

  GameManager* manager = nullptr;
  MousePosition* targeting = nullptr;
  Camera* camera = nullptr;
  CameraShake* shake = nullptr;
  SoundManager* sounds = nullptr;
  DragHandler* dragHandler = nullptr;
  SceneObject* pauseButton = nullptr;
  SceneObject* laser = nullptr;
  SceneObject* laserHum = nullptr;
  std::map<std::string, SceneObject*> templates;
  /// The surfaces and the points of them the tests press on.
  SceneObject* blank = nullptr;
  SceneObject* hitBox = nullptr;
  SceneObject* breakBox = nullptr;
  SceneObject* break2Box = nullptr;
  SceneObject* groundBox = nullptr;
  static constexpr glm::vec3 kBlankPoint{-8, 0, -6};
  static constexpr glm::vec3 kHitPoint{-14, 4, 11};
  static constexpr glm::vec3 kBreakPoint{1, 4, 11};
  static constexpr glm::vec3 kBreak2Point{16, 4, 11};
  static constexpr glm::vec3 kGroundPoint{21, 2, -9};
  /// The open ground behind the pause button.
  static constexpr glm::vec3 kBehindPause{-20, 0, -12};
  /// A screen point where the ray meets nothing.
  static constexpr glm::vec2 kSky{10, 10};
  /// Where the targeting object stands before any press.
  static constexpr glm::vec3 kTargetingStart{3, 7, 5};
};

}  // namespace rubble::game
