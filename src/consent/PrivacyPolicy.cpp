/*
 * Decides whether the player may go on to the gameplay scene, from the acceptance stored in the
 * preferences. With a stored acceptance, OnEnable starts the ad service and a short wait that ends
 * in a scene load. Without one, the slider feeds AgeValueCheck, and PrivacyAccepted turns it into
 * the stored age flag, records the acceptance and loads the same scene. Both paths activate the ad
 * service before they request the load.
 */
#include "consent/PrivacyPolicy.h"

#include <cmath>
#include <limits>
#include <string>

#include "flow/PrefsKeys.h"
#include "platform/app/AppConfig.h"
#include "platform/app/AppShell.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/NumberText.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace rubble::game {

RUBBLE_REGISTER(PrivacyPolicy, type) {
  type.Field("logo", &PrivacyPolicy::logo)
      .Field("parentObj", &PrivacyPolicy::parentObj)
      .Field("IsButton", &PrivacyPolicy::IsButton)
      .Field("_AgeSlider", &PrivacyPolicy::_AgeSlider)
      .Field("AgeText", &PrivacyPolicy::AgeText)
      .Field("AgeValueCheck", &PrivacyPolicy::AgeValueCheck, FieldUse::Runtime)
      .Field("adService", &PrivacyPolicy::adService)
      .Op("AgeSliderValueChanged", &PrivacyPolicy::AgeSliderValueChanged)
      .Op("PrivacyAccepted", &PrivacyPolicy::PrivacyAccepted)
      .Op("PrivacyRejected", &PrivacyPolicy::PrivacyRejected)
      .Op("GoTOPrivacyLink", &PrivacyPolicy::GoTOPrivacyLink)
      .Op("SetGDPR_AgePrefsValue", &PrivacyPolicy::SetGDPR_AgePrefsValue);
}

namespace {

// The whole years of a slider value, cut toward zero (16.9 is 16).
int32_t WholeYears(float value) {
  // Converting NaN or an out-of-range float to an integer is undefined in C++, so these cases are
  // settled before the cast.
  if (std::isnan(value)) return 0;
  // The largest int32_t, 2147483647, has no exact float and rounds to 2147483648, so the
  // comparison below must include equality.
  const float limit = static_cast<float>(std::numeric_limits<int32_t>::max());
  if (value >= limit) return std::numeric_limits<int32_t>::max();
  if (value <= -limit) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

void PrivacyPolicy::OnEnable() {
  // Any stored value other than 1 counts as not accepted and keeps the player on the consent
  // screen.
  if (Service<PrefsStore>().GetInt(prefs::kAccepted) == 1) {
    StartAdService();
    parentObj->SetActive(true);
    StartRoutine(PlayGameNow());
  } else {
    parentObj->SetActive(false);
  }
}

void PrivacyPolicy::Start() {
  Service<AppShell>().SetSleepTimeout(AppShell::kNeverSleep);
  // A button-only instance leaves here before the slider and the text are used, so both may stay
  // empty on it.
  if (IsButton) return;
  // Read once by hand, because the handler added below reports only later changes.
  AgeValueCheck = WholeYears(_AgeSlider->Value());
  AgeText->text = std::to_string(AgeValueCheck);
  OperationBinding handler;
  handler.target = Ref<Component>(this);
  handler.component = Type().Name();
  // Bound by name, so this must match the Op entry registered above.
  handler.operation = "AgeSliderValueChanged";
  _AgeSlider->onValueChanged.push_back(std::move(handler));
}

void PrivacyPolicy::AgeSliderValueChanged(float value) {
  AgeText->text = FloatText(value);
  AgeValueCheck = WholeYears(value);
}

void PrivacyPolicy::PrivacyAccepted() {
  // The age flag is written before the acceptance, because the next launch checks only the
  // acceptance and skips the slider.
  SetGDPR_AgePrefsValue();
  Service<PrefsStore>().SetInt(prefs::kAccepted, 1);
  StartAdService();
  Service<SceneDirector>().RequestLoad(1);
}

void PrivacyPolicy::PrivacyRejected() { Service<AppShell>().Quit(); }

void PrivacyPolicy::GoTOPrivacyLink() {
  Log().Info("Visit Privacy Blog Spot");
  Service<AppShell>().OpenUrl(Service<AppConfig>().Get("privacyUrl"));
}

void PrivacyPolicy::SetGDPR_AgePrefsValue() {
  Log().Info("AgeValueCheck  : " + std::to_string(AgeValueCheck));
  // The comparison is on whole years: 16.9 was cut to 16 and stores 0, while 17 stores 1.
  Service<PrefsStore>().SetInt(prefs::kGdpr, AgeValueCheck > 16 ? 1 : 0);
}

void PrivacyPolicy::StartAdService() {
  // Its set-up runs inside the activation, so the service exists, and outlives this scene,
  // before the gameplay scene starts.
  if (adService) adService->SetActive(true);
}

Routine PrivacyPolicy::PlayGameNow() {
  // The wait belongs to this object's routine, so deactivating the object before the second is
  // over cancels the load.
  co_await WaitForSeconds{1.0f};
  Service<SceneDirector>().RequestLoad(1);
}

}  // namespace rubble::game
