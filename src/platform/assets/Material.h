#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/FieldTypes.h"

namespace rubble {

/// How a material is drawn: lit by the sun, the sky and point lights; unlit (its colour as it
/// is, for glows and effects); or as the scene's sky.
enum class MaterialShader { Lit, Unlit, Sky };
/// How a material covers what is behind it.
enum class BlendMode { Opaque, Alpha, Additive };

template <>
struct EnumNames<MaterialShader> {
  static constexpr std::pair<MaterialShader, const char*> kValues[] = {
      {MaterialShader::Lit, "lit"}, {MaterialShader::Unlit, "unlit"}, {MaterialShader::Sky, "sky"}};
};
template <>
struct EnumNames<BlendMode> {
  static constexpr std::pair<BlendMode, const char*> kValues[] = {
      {BlendMode::Opaque, "opaque"}, {BlendMode::Alpha, "alpha"}, {BlendMode::Additive, "additive"}};
};

/// What a sky material shows: a gradient from the zenith through the horizon to the ground,
/// a sun (or a moon) and stars, and the ambient light it gives the scene.
struct SkyLook {
  glm::vec3 zenith{0.25f, 0.45f, 0.85f};
  glm::vec3 horizon{0.75f, 0.85f, 0.95f};
  glm::vec3 ground{0.35f, 0.33f, 0.3f};
  /// Direction toward the sun or moon (it need not be of unit length).
  glm::vec3 sunDirection{0.3f, 0.6f, 0.2f};
  glm::vec3 sunColour{1.0f, 0.95f, 0.85f};
  /// Angular radius of the disc, degrees.
  float sunSize = 1.5f;
  /// Draw a moon (a cooler disc with a dark side) instead of a sun.
  bool moon = false;
  /// How many stars show, 0 (none) to 1.
  float stars = 0;
  /// The light the sky gives everything, added to the sun's.
  glm::vec3 ambient{0.35f, 0.38f, 0.45f};
  /// Fog colour and density (0: no fog).
  glm::vec3 fogColour{0.75f, 0.85f, 0.95f};
  float fogDensity = 0;
};

/// A material: read from content/materials/<name>.json,
///
///     {"format": "rubble-material", "version": 1, "shader": "lit", "colour": "#c8c0b0",
///      "emissive": [0, 0, 0], "texture": "", "blend": "opaque", "smoothness": 0.2}
///
/// and for a sky, "shader": "sky" with a "sky" object of SkyLook's fields.
struct Material {
  std::string name;
  MaterialShader shader = MaterialShader::Lit;
  glm::vec4 colour{1, 1, 1, 1};
  glm::vec3 emissive{0, 0, 0};
  /// A texture by name (a sprite recipe or a PNG of the content), or "" for none.
  std::string texture;
  BlendMode blend = BlendMode::Opaque;
  float smoothness = 0.2f;
  SkyLook sky;
};

}  // namespace rubble
