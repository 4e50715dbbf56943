#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/assets/MaterialLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteRef.h"

namespace rubble {
class Button;
class Image;
class SceneObject;
}  // namespace rubble

namespace rubble::game {

class GoogleAdMobController;
class MousePosition;

/// The controller of the gameplay scene: start-up, the main menu and gameplay screens, the map
/// environments, pause, the sound toggle, restarts, exit and the companion-app link. The scene
/// is reloaded for every restart and map change, so one manager lives exactly as long as one
/// load of the scene; what must outlast it travels through the stored settings.
class GameManager final : public Behaviour {
  RUBBLE_COMPONENT(GameManager)
public:
  /// Keeps the screen on, resets volume and time scale, applies the stored sound preference and
  /// map, and goes straight to gameplay when a restart asked for it.
  void Start() override;

  /// Applies the environment of the stored map. `num` is what start-up read from the same
  /// setting; the stored value is the one that counts.
  void SelectLevel(int32_t num);
  /// Leaves the main menu for the gameplay screen.
  void StartGameplay();
  /// Goes back from the gameplay screen to the main menu.
  void BackToMainmenu();
  /// The map-selection button: the scene's own bindings open the map screen.
  void EnableMapSelection();
  /// Stores map `num` and reloads the scene straight into gameplay on it.
  void SelectLevelRestartGame(int32_t num);
  /// Reloads the scene straight into gameplay on the same map.
  void RestartSameLevel();
  /// Reloads the scene to the main menu.
  void RestartGame();
  /// Silences the game, freezes game time and shows the pause screen.
  void GamePaused();
  /// Hides the pause screen, lets game time run and brings back the sound the player chose.
  void ResumeGame();
  /// Turns sound on and remembers it.
  void SoundOn();
  /// Turns sound off and remembers it.
  void SoundOff();
  /// Loads the quit scene.
  void ExitGame();
  /// Opens the companion app's page in the store.
  void OpenWreckhall();

  /// Shows category panel `num` (1 to 3) with its marker icon, hiding the others and the
  /// category buttons.
  void SelectBtnPanel(int32_t num);
  /// Brings the category buttons back over the open category panel.
  void ShowBtnPanel();
  /// Opens the upper panel when it is closed and closes it when it is open; the toggle's icon
  /// is red while it is open and blue while it is closed.
  void ShowUpperPanel();
  /// Hides the whole gameplay screen to watch the destruction; the eye button brings it back.
  void DisableAllGameplayBtns();
  void EnableAllGameplayBtns();
  /// Attack 9's mode: its own controls in place of the gameplay buttons, and back.
  void EnableAttack9Objects();
  void DisableAttack9Objects();
  /// The laser's button has nothing of its own to show: only its click.
  void EnableAttack14Objects();

  /// The plain attack buttons: each clicks, wakes the targeting and selects its attack
  /// (CategoryCAttackM is attack M of category 1, 5 + M of category 2, 10 + M of category 3).
  void Category1Attack1();
  void Category1Attack2();
  void Category1Attack3();
  void Category1Attack4();
  void Category2Attack1();
  void Category2Attack2();
  /// Also enters attack 9's mode.
  void Category2Attack4();
  void Category2Attack5();
  void Category3Attack1();
  void Category3Attack2();
  /// Also lets the laser's strikes leave what they hit in place, answered by explosions.
  void Category3Attack4();
  void Category3Attack5();
  /// Attacks 16 and 18 also keep their striking objects alive until their follow-ups end.
  void Category3Attack6();
  void Category3Attack8();

  /// The massive attack's blast over the whole scene: its effects, the nuke sound and the
  /// upper collider at once, then 2.5 s of game time later the collider again and the fire.
  /// Each call starts one more blast; nothing guards against a second.
  void Category1MassiveAttack5();

  /// The ad-gated attack buttons (attacks 5, 8, 13 and 17): each shows the countdown, makes
  /// sure rewarded ads are on the way and, 3 s of game time later, tries to show one. The
  /// attack is granted then whatever came of the attempt, and once more when the player earns
  /// the reward of a rewarded ad.
  void Category1Attack5();
  void Category2Attack3();
  void Category3Attack3();
  /// Looks after the secondary rewarded ad only.
  void Category3Attack7();
  /// A button of the massive attack's slot; it does nothing.
  void ShorRewardAttack5Btn();

  /// The attack button panels, one per category, in category order.
  std::vector<Ref<SceneObject>> btnPanel;
  /// One marker icon per category panel, in the order of btnPanel.
  std::vector<Ref<SceneObject>> iconsForPanel;
  /// What is shown while attack 9 is in use: its own controls.
  std::vector<Ref<SceneObject>> attack9Objs;
  /// The massive attack's button, made interactable when its reward is given.
  Ref<Button> interactableAttack5;

private:
  bool upperPanelActive = false;  // whether the upper panel is open

public:
  /// While set, a struck structure answers with an explosion at the striking object instead
  /// of destroying it.
  bool isUfoEnabled = false;
  /// While set, the striking objects of the current attack survive contact with structures.
  bool isNotDestroyAble = false;
  /// The ad badge hidden once a reward is given.
  Ref<SceneObject> adBtn;
  /// The gameplay buttons, hidden while attack 9's controls show.
  Ref<SceneObject> gameplayBtns;
  /// The collider the massive attack switches on.
  Ref<SceneObject> upperCollider;
  /// The main menu screen.
  Ref<SceneObject> mainmenuUi;
  /// The gameplay screen: attack panels and gameplay buttons.
  Ref<SceneObject> gameplayUi;
  /// The attack targeting, whose object is activated whenever an attack is chosen.
  Ref<MousePosition> mousePosition;
  /// The panel of the three category buttons.
  Ref<SceneObject> threeBtnPanel;
  /// The panel the upper-panel toggle opens and closes.
  Ref<SceneObject> upperPanel;
  /// The pause screen.
  Ref<SceneObject> pauseMenu;
  /// The button that brings the hidden gameplay screen back.
  Ref<SceneObject> eyeIcon;
  /// Shown while sound is on.
  Ref<SceneObject> soundOnBtn;
  /// Shown while sound is off.
  Ref<SceneObject> soundOffBtn;
  /// The fire lit after the massive attack; may be left empty.
  Ref<SceneObject> fireEffect;
  /// The loading screen shown while the scene reloads.
  Ref<SceneObject> loading;
  /// The effects of the massive attack.
  std::vector<Ref<SceneObject>> nukeEffect;
  /// The icon of the upper-panel toggle.
  Ref<Image> upperIcon2;
  /// A red rectangle icon, kept with the scene's sprites; nothing reads it.
  SpriteRef rectRedSprite;
  /// The toggle's icon while the upper panel is open.
  SpriteRef pentagonRedSprite;
  /// A blue rectangle icon, kept with the scene's sprites; nothing reads it.
  SpriteRef rectBlueSprite;
  /// The toggle's icon while the upper panel is closed.
  SpriteRef pentagonBlueSprite;
  /// The night sky; the night maps keep the scene's own sky instead, so nothing reads it.
  MaterialRef nightSkyMat;
  /// The sky of the day environment.
  MaterialRef daySkyMat;
  /// A desert sky, kept with the scene's materials; nothing reads it.
  MaterialRef desertSkyMat;
  /// The day environment.
  Ref<SceneObject> dayEnv;
  /// The night environment.
  Ref<SceneObject> nightEnv;
  /// The countdown shown while an ad-gated attack waits for its advertisement.
  Ref<SceneObject> adsCountdown;

private:
  // The common start of every attack button: the click, the targeting woken, the selection.
  void SelectAttack(void (MousePosition::*select)());
  // The start of an ad-gated button: the countdown shown and the rewarded slots filled that
  // are empty (the primary one only when `primaryToo`).
  void PrepareRewardedAttack(bool primaryToo);
  // The show step of an ad-gated routine, then its reward, granted whatever the step did.
  using RewardOp = void (GameManager::*)();
  using ShowStep = std::function<void(GoogleAdMobController& ads, const std::function<void()>& reward)>;
  void ShowThenGrant(RewardOp reward, const ShowStep& show);
  // What the ad service calls when the player earns the reward: `reward`, while this manager lives.
  std::function<void()> RewardCallback(RewardOp reward);
  // The show routines of the four buttons, 3 s after the press.
  Routine C1();
  Routine C2();
  Routine C3();
  Routine C4();
  // The grants of attacks 5, 13, 8 and 17.
  void GiveReward2();
  void GiveReward3();
  void GiveReward4();
  void GiveReward5();
  // Attack 5 after 0.3 s, attack 13 after 0.2 s.
  Routine CallDelayedAttack();
  Routine CallDelayedAttack2();
  // Unlocks the massive attack's button and drops its badge; nothing calls it.
  void GiveReward();
  // The second half of the blast, 2.5 s after it.
  Routine CallInvokeFunction1();
  /// Applies the stored sound preference to the master volume and the sound buttons.
  void CheckSound();
  /// The shared sequence of the reloads; `storeMap` and `directPlay` mark the steps a reload takes.
  void Reload(bool storeMap, int32_t num, bool directPlay);
};

}  // namespace rubble::game
