/*
 * Builds the sun's view-projection by placing an orthographic light camera back along the sunlight
 * from a point ahead of the eye.
 */
#include "platform/render/SunShadow.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/FrameView.h"

namespace rubble {

glm::mat4 SunViewProjection(const FrameView& frame) {
  const glm::vec3 focus = frame.eye + frame.forward * (kSunShadowSpan * 0.35f);
  const glm::vec3 toward = glm::normalize(frame.towardSun);
  // A nearly vertical sun is almost parallel to the y axis, which would leave lookAt no usable
  // sideways direction, so z takes over.
  const glm::vec3 up = std::abs(toward.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  // Whole shadow-map texels per step, so shadows do not shimmer as the camera moves.
  const float texel = kSunShadowSpan / kSunShadowMapSize;
  const glm::mat4 look = glm::lookAt(focus + toward * kSunShadowSpan, focus, up);
  glm::vec4 snapped = look * glm::vec4(focus, 1);
  snapped.x = std::floor(snapped.x / texel) * texel;
  snapped.y = std::floor(snapped.y / texel) * texel;
  const float half = kSunShadowSpan * 0.5f;
  // Depth ends at 400, which is 240 units past the focus.
  const glm::mat4 ortho = glm::ortho(snapped.x - half, snapped.x + half, snapped.y - half, snapped.y + half, 0.0f,
                                     kSunShadowSpan * 2.5f);
  return ortho * look;
}

}  // namespace rubble
