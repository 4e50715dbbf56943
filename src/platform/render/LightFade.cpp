/*
 * Drives the intensity and range of the Light on the same object from the time since it was
 * enabled. Awake stores the starting values, and OnEnable and Update set the age and then call
 * Apply, which scales those stored values, so factors don't compound from frame to frame.
 */
#include "platform/render/LightFade.h"

#include <algorithm>

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Light.h"

namespace rubble {

RUBBLE_REGISTER(LightFade, type) {
  type.Field("duration", &LightFade::duration)
      .Field("intensityOverTime", &LightFade::intensityOverTime)
      .Field("rangeOverTime", &LightFade::rangeOverTime)
      .Field("age", &LightFade::age_, FieldUse::Runtime);
}

void LightFade::Awake() {
  // Taken once, so that a fade started again begins from the authored light, not a faded one.
  light_ = Owner().GetComponent<Light>();
  if (light_) {
    intensity_ = light_->intensity;
    range_ = light_->range;
  }
}

void LightFade::OnEnable() {
  age_ = 0;
  Apply();
}

void LightFade::Update() {
  age_ += Clock().FrameTime();
  Apply();
}

void LightFade::Apply() {
  if (!light_) return;
  // A duration of 0 or less goes straight to the end; age 0.15 of 0.3 gives 0.5.
  const float t = duration > 0 ? std::clamp(age_ / duration, 0.0f, 1.0f) : 1.0f;
  light_->intensity = intensity_ * (intensityOverTime.Keys().empty() ? 1 - t : intensityOverTime.Evaluate(t));
  if (!rangeOverTime.Keys().empty()) light_->range = range_ * rangeOverTime.Evaluate(t);
}

}  // namespace rubble
