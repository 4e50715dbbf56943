#pragma once

#include <glm/glm.hpp>

namespace rubble {

struct FrameView;

/// The sun's shadows cover a square this many units across, centred ahead of the camera.
inline constexpr float kSunShadowSpan = 160;
/// The side of the sun's shadow map, in texels.
inline constexpr int kSunShadowMapSize = 2048;

/// The matrix that maps world points into the sun's shadow map for a frame with a camera and a
/// sun: an orthographic view along the sunlight over the square ahead of the eye.
glm::mat4 SunViewProjection(const FrameView& frame);

}  // namespace rubble
