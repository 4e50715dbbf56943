#pragma once

#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {
class SceneObject;
class Slider;
class Text;
}  // namespace rubble

namespace rubble::game {

/// The consent scene's gate: a returning player who accepted the privacy policy passes on to
/// the gameplay scene after a second; a new one picks an age on the slider and accepts, rejects
/// or reads the policy. An instance with IsButton set only serves buttons and leaves the slider
/// to the instance that owns it. Consent given, it also switches on the ad service.
class PrivacyPolicy final : public Behaviour {
  RUBBLE_COMPONENT(PrivacyPolicy)
public:
  /// Passes a returning player on; otherwise leaves the consent screen up.
  void OnEnable() override;
  /// Keeps the screen on and, unless IsButton, reads the age slider and follows its changes.
  void Start() override;

  /// The age slider moved to `value`: shows it and keeps its whole years.
  void AgeSliderValueChanged(float value);
  /// Stores the age flag and the acceptance, and loads the gameplay scene.
  void PrivacyAccepted();
  /// Quits the app; nothing is stored.
  void PrivacyRejected();
  /// Opens the privacy-policy page in the browser.
  void GoTOPrivacyLink();
  /// Logs the chosen age and stores whether it is above 16.
  void SetGDPR_AgePrefsValue();

  /// The logo of the consent screen.
  Ref<SceneObject> logo;
  /// What a returning player sees while waiting to pass on; hidden for a new player.
  Ref<SceneObject> parentObj;
  /// Set on an instance that only serves buttons.
  bool IsButton = false;
  /// The age slider.
  Ref<Slider> _AgeSlider;
  /// Shows the chosen age.
  Ref<Text> AgeText;
  /// The ad service's object, kept switched off in the scene and switched on once the player
  /// has given consent, so that no ad is asked for before. May be left empty: then no ads.
  Ref<SceneObject> adService;

private:
  Routine PlayGameNow();
  // Switches on the ad service's object, once consent is given.
  void StartAdService();

  int32_t AgeValueCheck = 0;  // the chosen age in whole years
};

}  // namespace rubble::game
