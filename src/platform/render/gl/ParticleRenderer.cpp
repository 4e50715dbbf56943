/*
 * Draws the frame's particles over a finished scene as instanced, camera-facing quads.
 * ParticleBatcher::Build flattens the visible particles of all systems into one instance array,
 * with one ParticleDraw per system marking its range. ParticleRenderer::Draw uploads that array in
 * one go and issues one draw call per range. It tests against the depth the scene left behind, so
 * it has to run after the scene is drawn, and Init must have succeeded or it draws nothing.
 */
#include "platform/render/gl/ParticleRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Material.h"
#include "platform/core/DebugLog.h"
#include "platform/render/gl/ParticleShaders.h"
#include "platform/render/gl/SceneLighting.h"

namespace rubble::gl {
namespace {

struct LookName {
  const char* name;
  ParticleLook look;
  float spinRate;  // radians per second at the most, either way
};

constexpr LookName kLooks[] = {{"soft", ParticleLook::Soft, 0.4f},   {"spark", ParticleLook::Spark, 0},
                               {"smoke", ParticleLook::Smoke, 0.7f}, {"ring", ParticleLook::Ring, 0},
                               {"flash", ParticleLook::Flash, 0.5f}, {"debris", ParticleLook::Debris, 6}};

// A look that is missing from the table does not spin.
float SpinRate(ParticleLook look) {
  for (const LookName& entry : kLooks)
    if (entry.look == look) return entry.spinRate;
  return 0;
}

// A number in [0, 1) of the particle's own, unrelated to its start angle.
float SeedOf(float spin) {
  // The large factor makes nearly equal spins give very different fractions. The result depends on
  // spin alone, so a particle keeps its seed for as long as its spin stays the same. Subtracting
  // the floor also works below zero: -3.25 gives -3.25 + 4 = 0.75.
  const float wave = std::sin(spin * 12.9898f + 78.233f) * 43758.5453f;
  return wave - std::floor(wave);
}

// These are the Rec. 709 weights; they add up to 1, so white has a luminance of 1.
float Luminance(const glm::vec3& colour) { return glm::dot(colour, glm::vec3(0.2126f, 0.7152f, 0.0722f)); }

}  // namespace

// The name must match exactly, including case. Without a match, look is left as it was and the
// caller picks the fallback.
bool FindParticleLook(std::string_view texture, ParticleLook& look) {
  for (const LookName& entry : kLooks) {
    if (texture == entry.name) {
      look = entry.look;
      return true;
    }
  }
  return false;
}

void ParticleBatcher::Build(const FrameView& frame) {
  instances_.clear();
  draws_.clear();
  for (const ParticleView& view : frame.particles) {
    const ParticleSystem& system = *view.system;
    ParticleDraw draw;
    draw.first = static_cast<uint32_t>(instances_.size());
    draw.blend = system.blend;
    draw.stretch = std::max(0.0f, system.stretch);
    if (!FindParticleLook(system.texture, draw.look)) {
      draw.look = ParticleLook::Soft;
      // Each unknown name is added once and Build never clears the list, which lets Draw remember
      // how many it has already reported.
      if (std::find(unknown_.begin(), unknown_.end(), system.texture) == unknown_.end()) unknown_.push_back(system.texture);
    }
    const bool local = system.space == ParticleSpace::Local;
    // The 3x3 part drops the translation, so a local velocity is turned and scaled with its system
    // but not shifted.
    const glm::mat3 turn(view.toWorld);
    for (const ParticleSystem::Particle& particle : system.Particles()) {
      const float size = system.SizeOf(particle);
      const glm::vec4 colour = system.ColourOf(particle);
      // Particles with no size or no opacity would draw nothing, so they take no space in the
      // buffer.
      if (size <= 0 || colour.w <= 0) continue;
      const glm::vec3 position = local ? glm::vec3(view.toWorld * glm::vec4(particle.position, 1)) : particle.position;
      const glm::vec3 velocity = local ? turn * particle.velocity : particle.velocity;
      const glm::vec3 offset = position - frame.eye;
      // The last component of life is the squared distance to the eye. It is the sort key below,
      // and squaring keeps the order without needing a root.
      instances_.push_back({glm::vec4(position, size), colour, glm::vec4(velocity, particle.spin),
                            glm::vec4(particle.age / particle.lifetime, particle.age, SeedOf(particle.spin),
                                      glm::dot(offset, offset))});
    }
    draw.count = static_cast<uint32_t>(instances_.size()) - draw.first;
    // A system with nothing visible gets no draw. The sort below can run to the end of the array
    // because this system's particles are the last ones added.
    if (draw.count == 0) continue;
    // Added light comes out the same in any order; covering puffs must be drawn far to near.
    if (draw.blend == ParticleBlend::Alpha)
      std::sort(instances_.begin() + draw.first, instances_.end(),
                [](const ParticleInstance& a, const ParticleInstance& b) { return a.life.w > b.life.w; });
    // Only particles within a system are sorted; the systems themselves are drawn in the order the
    // frame lists them.
    draws_.push_back(draw);
  }
}

ParticleRenderer::~ParticleRenderer() {
  if (buffer_) gl_.DeleteBuffers(1, &buffer_);
  if (vertexArray_) gl_.DeleteVertexArrays(1, &vertexArray_);
}

bool ParticleRenderer::Init(DebugLog& log) {
  log_ = &log;
  std::string error;
  if (!program_.Build(gl_, "particles", shaders::kParticleVertex, shaders::kParticleFragment, error)) {
    log.Error("RENDER: the particle shader does not build: " + error);
    // vertexArray_ is still 0 here, and Draw checks it and returns early.
    return false;
  }
  gl_.GenVertexArrays(1, &vertexArray_);
  gl_.GenBuffers(1, &buffer_);
  gl_.BindVertexArray(vertexArray_);
  // All four attributes advance once per particle. Their pointers are set in Draw, because they
  // move with each range.
  for (GLuint location = 3; location <= 6; ++location) {
    gl_.EnableVertexAttribArray(location);
    gl_.VertexAttribDivisor(location, 1);
  }
  gl_.BindVertexArray(0);
  return true;
}

void ParticleRenderer::Draw(const FrameView& frame) {
  stats_ = {};
  if (!frame.hasCamera || frame.particles.empty() || !vertexArray_) return;
  batcher_.Build(frame);
  const std::vector<std::string>& unknown = batcher_.UnknownLooks();
  // reported_ persists between frames, so each unknown name is logged once.
  for (; reported_ < unknown.size(); ++reported_)
    if (log_) log_->Warning("RENDER: no particle look \"" + unknown[reported_] + "\"; drawing it \"soft\"");
  const std::vector<ParticleInstance>& instances = batcher_.Instances();
  if (batcher_.Draws().empty()) return;

  gl_.BindVertexArray(vertexArray_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
  const std::size_t bytes = instances.size() * sizeof(ParticleInstance);
  // There is room for at least 1024 particles, then twice the need: 300 particles reserve 1024,
  // and 2000 reserve 4000.
  if (bytes > capacity_) capacity_ = std::max(bytes * 2, 1024 * sizeof(ParticleInstance));
  // A fresh store each frame, so the driver need not wait for last frame's draws to finish.
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_LEQUAL);
  // Particles are hidden by the scene but do not write depth, so overlapping quads do not cut into
  // one another.
  gl_.DepthMask(GL_FALSE);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);

  const SkyLook sky = FrameSky(frame);
  // Glowing particles cover more of a bright sky, none of a night sky.
  const float cover =
      std::clamp((0.5f * (Luminance(sky.zenith) + Luminance(sky.horizon)) - 0.12f) * 1.3f, 0.0f, 0.65f);
  // The rows of the view matrix's rotation are the camera's axes in the world. glm indexes by
  // column first, so the first row is read across three columns.
  const glm::vec3 right(frame.view[0][0], frame.view[1][0], frame.view[2][0]);
  const glm::vec3 up(frame.view[0][1], frame.view[1][1], frame.view[2][1]);
  const float screenHeight = std::max(1.0f, frame.screen.y);

  program_.Use();
  program_.Set("uViewProjection", frame.projection * frame.view);
  program_.Set("uRight", right);
  program_.Set("uUp", up);
  program_.Set("uForward", frame.forward);
  program_.Set("uEye", frame.eye);
  // The height of one pixel in world units at distance 1. A 90 degree field of view on 1000 pixels
  // gives 2 * 1 / 1000 = 0.002, so a pixel spans 0.1 at distance 50.
  program_.Set("uPixel", 2 * std::tan(glm::radians(frame.fieldOfView) * 0.5f) / screenHeight);
  program_.Set("uNear", frame.nearClip);
  // With zenith and horizon luminances of 0.4 and 0.6 the cover is (0.5 - 0.12) * 1.3 = 0.494. It
  // is 0 up to an average of 0.12 and reaches its limit of 0.65 at 0.62.
  program_.Set("uCover", cover);
  SetSceneLighting(program_, frame, sky);

  // Colours come out premultiplied, so one blend serves both: an additive look is one that
  // covers little or nothing of what is behind it. The destination's alpha is left as it is.
  gl_.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (const ParticleDraw& draw : batcher_.Draws()) {
    const bool additive = draw.blend == ParticleBlend::Additive;
    program_.Set("uLook", static_cast<int>(draw.look));
    // With the blend above, colour 0.3 at alpha 0.5 over 0.4 gives 0.3 + 0.2 = 0.5, while alpha 0
    // gives a purely additive 0.7.
    program_.Set("uAdditive", additive ? 1 : 0);
    program_.Set("uStretch", draw.stretch);
    program_.Set("uSpinRate", SpinRate(draw.look));
    // As with the meshes, the range's start goes into the attribute offsets, since the draw call
    // cannot take a first instance.
    const std::size_t base = static_cast<std::size_t>(draw.first) * sizeof(ParticleInstance);
    const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    gl_.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleInstance, centre)));
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleInstance, colour)));
    gl_.VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleInstance, motion)));
    gl_.VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(ParticleInstance, life)));
    // A strip of four vertices makes the two triangles of one quad, and no per-vertex buffer is
    // read for them.
    gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(draw.count));
    ++stats_.drawCalls;
    stats_.instances += static_cast<int>(draw.count);
    stats_.triangles += 2LL * draw.count;
  }

  // Depth writing is turned back on because a later depth clear would otherwise do nothing.
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(0);
}

}  // namespace rubble::gl
