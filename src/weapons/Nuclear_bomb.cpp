#include "weapons/Nuclear_bomb.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {
namespace {

// The effect's life, whatever span the light curves are drawn over.
constexpr float kLifeSeconds = 40;

}  // namespace

RUBBLE_REGISTER(Nuclear_bomb, type) {
  type.Field("NukeDuration", &Nuclear_bomb::NukeDuration)
      .Field("CurrentDuration", &Nuclear_bomb::CurrentDuration, FieldUse::Runtime)
      .Field("SizeCurve", &Nuclear_bomb::SizeCurve)
      .Field("SizeCurve_multiply", &Nuclear_bomb::SizeCurve_multiply)
      .Field("LightRadius", &Nuclear_bomb::LightRadius)
      .Field("LightRadius_curve", &Nuclear_bomb::LightRadius_curve)
      .Field("LightPower", &Nuclear_bomb::LightPower)
      .Field("LightPower_curve", &Nuclear_bomb::LightPower_curve)
      .Field("FinalCurveVaue", &Nuclear_bomb::FinalCurveVaue, FieldUse::Runtime)
      .Field("finalShockWaveSize", &Nuclear_bomb::finalShockWaveSize, FieldUse::Runtime)
      .Field("sizeSpeed", &Nuclear_bomb::sizeSpeed)
      .Field("finalShockSizeF", &Nuclear_bomb::finalShockSizeF, FieldUse::Runtime)
      .Field("ShockWaveTransform", &Nuclear_bomb::ShockWaveTransform)
      .Field("BlastLight", &Nuclear_bomb::BlastLight)
      .Field("blowPart", &Nuclear_bomb::blowPart)
      .Field("Mushrom", &Nuclear_bomb::Mushrom)
      .Field("Emmis_mush", &Nuclear_bomb::Emmis_mush)
      .Field("Emmis_steam", &Nuclear_bomb::Emmis_steam)
      .Field("Mat_SizeCurve", &Nuclear_bomb::Mat_SizeCurve)
      .Field("_mat_SizeCurve_multiply", &Nuclear_bomb::_mat_SizeCurve_multiply);
}

void Nuclear_bomb::Start() {
  finalShockWaveSize = {0, 0, 0};
  CurrentDuration = 0;
  finalShockSizeF = 0;
}

void Nuclear_bomb::Update() {
  const float dt = Clock().FrameTime();

  finalShockSizeF += dt * sizeSpeed;
  finalShockWaveSize = glm::vec3(finalShockSizeF);
  // A structure the wave strikes uses it up when no attack's flag keeps it (another attack
  // selected while the wave runs clears them); the flash and the clock then run their course
  // and the effect still goes at its time. A wave never set fails here, as any missing reference.
  if (ShockWaveTransform || !ShockWaveTransform.IsAssigned()) ShockWaveTransform->SetLocalScale(finalShockWaveSize);

  CurrentDuration += dt;

  // 0 / 0 (a zero NukeDuration before any time has passed) would give no time at all to
  // read the curves at; it counts as the start.
  const float ratio = CurrentDuration / NukeDuration;
  FinalCurveVaue = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);

  BlastLight->intensity = LightPower * LightPower_curve.Evaluate(FinalCurveVaue);
  BlastLight->range = LightRadius + (0 - LightRadius) * std::clamp(LightRadius_curve.Evaluate(FinalCurveVaue), 0.0f, 1.0f);

  if (CurrentDuration > kLifeSeconds) Destroy(Owner());
}

}  // namespace rubble::game
