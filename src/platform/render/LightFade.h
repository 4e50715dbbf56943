#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {

class Light;

/// Fades the Light on its own object, a blast's flash: each time the object becomes active the
/// light starts at its authored intensity and range times the curves' values at 0, and over
/// `duration` seconds of game time follows them to their values at 1 (held after that). Without
/// an intensity curve the light falls linearly to nothing; without a range curve the range stays.
class LightFade final : public Component {
  RUBBLE_COMPONENT(LightFade)
public:
  /// Seconds of game time the fade takes.
  float duration = 0.3f;
  /// Factor on the authored intensity over the fade [0, 1].
  AnimationCurve intensityOverTime;
  /// Factor on the authored range over the fade [0, 1].
  AnimationCurve rangeOverTime;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// Seconds of game time since the fade started.
  float Age() const { return age_; }

private:
  void Apply();

  Ref<Light> light_;
  float intensity_ = 0;  // the light's authored values, taken once
  float range_ = 0;
  float age_ = 0;  // registered as run-time state, so dumps show it
};

}  // namespace rubble
