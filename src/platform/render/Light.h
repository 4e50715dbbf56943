#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble {

/// What kind of light a Light is.
enum class LightType { Directional, Point };

template <>
struct EnumNames<LightType> {
  static constexpr std::pair<LightType, const char*> kValues[] = {{LightType::Directional, "directional"},
                                                                  {LightType::Point, "point"}};
};

/// A light of the scene: the sun (directional, shining along its object's forward axis, the
/// one that casts the scene's shadows) or a point light that fades to nothing at its range.
/// Code may set the intensity and the range every frame (a blast's flare).
class Light final : public Component {
  RUBBLE_COMPONENT(Light)
public:
  LightType type = LightType::Point;
  glm::vec4 colour{1, 1, 1, 1};
  /// Brightness multiplier; 0 is off.
  float intensity = 1;
  /// How far a point light reaches, in world units.
  float range = 10;
  /// Whether a directional light casts shadows.
  bool shadows = false;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace rubble
