#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {
class SceneObject;
class Text;
}  // namespace rubble

namespace rubble::game {

/// The level result screen: once, before its first frame, shows the stored outcome of the
/// level just played (won or lost, the stars, the coins earned), books a win's coins and
/// level, and offers to go on or to play again.
class GameCompleteManager final : public Behaviour {
  RUBBLE_COMPONENT(GameCompleteManager)
public:
  /// Reads "levelStatus": 0 (or never stored) shows the lost panel, 1 grades and books the
  /// win and shows the won panel, anything else leaves the screen as authored.
  void Start() override;

  /// Shows the loading screen and loads the gameplay scene.
  void NextLevel();
  /// The same as NextLevel: the gameplay scene again.
  void RestartLevel();

  /// The panel shown for a lost level.
  Ref<SceneObject> levelFailed;
  /// The panel shown for a won level.
  Ref<SceneObject> levelComplete;
  /// Plays the failure jingle when it becomes active.
  Ref<SceneObject> levelFailedSound;
  /// Plays the success jingle when it becomes active.
  Ref<SceneObject> levelCompleteSound;
  /// The coins earned in the level.
  Ref<Text> coinsEarned;
  /// A second display of the coins earned.
  Ref<Text> coinsEarned2;
  /// The second star.
  Ref<SceneObject> star2;
  /// The third star.
  Ref<SceneObject> star3;
  /// The loading screen shown while the next scene loads.
  Ref<SceneObject> loading;

private:
  void ShowLost();
  void ShowWon();
  void LoadGameplay();
};

}  // namespace rubble::game
