/*
 * Picks the sky a frame uses and copies its sun, sky, fog and point lights into a shader's
 * uniforms. The program must be in use before SetSceneLighting runs, because OpenGL writes
 * uniforms to the current program.
 */
#include "platform/render/gl/SceneLighting.h"

#include <algorithm>

#include <glm/geometric.hpp>

namespace rubble::gl {

SkyLook FrameSky(const FrameView& frame) {
  if (frame.sky) return frame.sky->sky;
  SkyLook plain;
  plain.zenith = plain.horizon = plain.ground = {0.2f, 0.2f, 0.22f};
  // With a black sun colour, a sky drawn from this look gains no disc or glow.
  plain.sunColour = {0, 0, 0};
  return plain;
}

void SetSceneLighting(ShaderProgram& program, const FrameView& frame, const SkyLook& sky) {
  // Without a sun the direction is still a unit vector, so shaders can use it unchecked; the black
  // colour below removes its light.
  program.Set("uTowardSun", frame.hasSun ? glm::normalize(frame.towardSun) : glm::vec3(0, 1, 0));
  program.Set("uSunColour", frame.hasSun ? frame.sunColour : glm::vec3(0));
  program.Set("uSkyZenith", sky.zenith);
  program.Set("uSkyGround", sky.ground);
  program.Set("uAmbient", sky.ambient);
  program.Set("uFogColour", sky.fogColour);
  program.Set("uFogDensity", sky.fogDensity);

  glm::vec4 positions[FrameView::kMaxPointLights];
  glm::vec4 colours[FrameView::kMaxPointLights];
  // Lights past the limit are dropped in list order, not by distance or brightness.
  const int points = static_cast<int>(std::min<std::size_t>(frame.pointLights.size(), FrameView::kMaxPointLights));
  for (int i = 0; i < points; ++i) {
    const PointLightView& light = frame.pointLights[static_cast<std::size_t>(i)];
    positions[i] = glm::vec4(light.position, light.range);
    colours[i] = glm::vec4(light.colour, 1);
  }
  program.Set("uPointCount", points);
  // SetArray reads the first element, so it is skipped for an empty list. Entries past the count
  // stay unset, and the shaders stop at uPointCount before reaching them.
  if (points) {
    program.SetArray("uPointPosition", positions, points);
    program.SetArray("uPointColour", colours, points);
  }
}

}  // namespace rubble::gl
