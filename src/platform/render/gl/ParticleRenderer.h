#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/FrameView.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/ShaderProgram.h"

namespace rubble {
class DebugLog;
}

namespace rubble::gl {

/// The looks a particle's `texture` names, each drawn by the shader without a texture file.
enum class ParticleLook : int { Soft, Spark, Smoke, Ring, Flash, Debris };

/// The look `texture` names: "soft", "spark", "smoke", "ring", "flash" or "debris"; false for other names.
bool FindParticleLook(std::string_view texture, ParticleLook& look);

/// One particle as the GPU reads it, in world space.
struct ParticleInstance {
  glm::vec4 centre;  ///< Position, and the size drawn now.
  glm::vec4 colour;  ///< The colour drawn now.
  glm::vec4 motion;  ///< Velocity, and the start angle of the spin.
  glm::vec4 life;    ///< Share of the life lived, age in seconds, a number in [0, 1) of its own, squared distance to the eye.
};

/// One system's share of the frame's particles: one instanced draw.
struct ParticleDraw {
  uint32_t first = 0;  ///< The system's first instance.
  uint32_t count = 0;  ///< How many instances it draws.
  ParticleLook look = ParticleLook::Soft;
  ParticleBlend blend = ParticleBlend::Alpha;
  float stretch = 0;  ///< The system's stretch along the velocity, never below 0.
};

/// Turns a FrameView's particle systems into GPU instances, on the CPU: world positions and
/// velocities, sizes and colours over life, see-through systems sorted far to near within. The
/// lists keep their memory from frame to frame.
class ParticleBatcher {
public:
  /// Fills Instances() and Draws() from `frame`, in the frame's order of systems.
  void Build(const FrameView& frame);
  /// Every particle drawn this frame, system by system.
  const std::vector<ParticleInstance>& Instances() const { return instances_; }
  /// One draw for each system with something to show.
  const std::vector<ParticleDraw>& Draws() const { return draws_; }
  /// Texture names met that name no look (drawn "soft"), each once, in the order met.
  const std::vector<std::string>& UnknownLooks() const { return unknown_; }

private:
  std::vector<ParticleInstance> instances_;
  std::vector<ParticleDraw> draws_;
  std::vector<std::string> unknown_;
};

/// Draws a frame's particle systems over the scene GlRenderer drew: camera-facing quads tested
/// against the scene's depth without writing it, one instanced draw per system, far systems
/// first. A quad is `size` across (and at least a pixel and a half); with `stretch` it lies along
/// the velocity as seen on screen and is size × (1 + stretch × speed across the view) long, its
/// head on the particle. Additive systems glow; over a
/// bright sky they also cover a little of what is behind them, so fire still reads by day.
/// Alpha-blended systems are matter (smoke, dust, debris), lit by the sun, the sky and the point
/// lights, never darker than a floor that keeps them readable against a night sky. Both fog.
class ParticleRenderer {
public:
  explicit ParticleRenderer(const Api& gl) : gl_(gl) {}
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  /// Builds the shader; false (with one error line on `log`) when the GPU cannot run it. Unknown
  /// looks are reported on `log` once each.
  bool Init(DebugLog& log);
  /// Draws `frame`'s particles into the bound framebuffer, whose depth holds the scene's.
  void Draw(const FrameView& frame);
  /// What the last Draw cost: draw calls, particles as instances and two triangles each.
  const RenderStats& Stats() const { return stats_; }

private:
  const Api& gl_;
  DebugLog* log_ = nullptr;
  ShaderProgram program_;
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
  std::size_t capacity_ = 0;
  std::size_t reported_ = 0;  // unknown looks already logged
  ParticleBatcher batcher_;
  RenderStats stats_;
};

}  // namespace rubble::gl
