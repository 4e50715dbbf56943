#pragma once

#include <glm/glm.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace rubble::game {

/// The nuke's effect: every frame of game time its shock-wave sphere grows by sizeSpeed a
/// second, without end, while the blast light flares and fades along two curves drawn over
/// NukeDuration seconds. The effect removes itself once it has run for 40 seconds.
class Nuclear_bomb final : public Behaviour {
  RUBBLE_COMPONENT(Nuclear_bomb)
public:
  /// Seconds over which the light curves run from their start to their end.
  float NukeDuration = 40;

private:
  // Seconds of game time since the first frame.
  float CurrentDuration = 0;

public:
  /// Drawn in the editor; the effect does not read it.
  AnimationCurve SizeCurve;
  /// Editor data; the effect does not read it.
  float SizeCurve_multiply = 0;
  /// The blast light's range at the start, in world units.
  float LightRadius = 2048;
  /// How far the range has shrunk over normalised time: 0 keeps LightRadius, 1 (or more) is range 0.
  AnimationCurve LightRadius_curve;
  /// The blast light's peak intensity.
  float LightPower = 64;
  /// The intensity factor over normalised time.
  AnimationCurve LightPower_curve;

private:
  // The normalised time of the current frame, 0 to 1.
  float FinalCurveVaue = 0;
  glm::vec3 finalShockWaveSize{0, 0, 0};

public:
  /// How much the shock wave's scale grows a second.
  float sizeSpeed = 1;

private:
  float finalShockSizeF = 0;

public:
  /// The shock-wave sphere that grows.
  Ref<Transform> ShockWaveTransform;
  /// The blast light.
  Ref<Light> BlastLight;
  /// The blast's particles; the effect does not read it.
  Ref<ParticleSystem> blowPart;
  /// The mushroom cloud's model; the effect does not read it.
  Ref<MeshRenderer> Mushrom;
  /// Editor data; the effect does not read it.
  float Emmis_mush = 0;
  /// Editor data; the effect does not read it.
  float Emmis_steam = 0;
  /// Drawn in the editor; the effect does not read it.
  AnimationCurve Mat_SizeCurve;
  /// Editor data; the effect does not read it.
  float _mat_SizeCurve_multiply = 0;

  void Start() override;
  void Update() override;
};

}  // namespace rubble::game
