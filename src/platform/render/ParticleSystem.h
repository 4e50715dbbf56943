#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/ColorGradient.h"
#include "platform/core/Component.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"

namespace rubble {

/// Where new particles start and which way they fly.
enum class EmitShape { Point, Sphere, Hemisphere, Cone, Box };
/// Whether particles move with their object (local) or stay where they were born (world).
enum class ParticleSpace { World, Local };
/// How particles are blended over what is behind them.
enum class ParticleBlend { Alpha, Additive };

template <>
struct EnumNames<EmitShape> {
  static constexpr std::pair<EmitShape, const char*> kValues[] = {{EmitShape::Point, "point"},
                                                                  {EmitShape::Sphere, "sphere"},
                                                                  {EmitShape::Hemisphere, "hemisphere"},
                                                                  {EmitShape::Cone, "cone"},
                                                                  {EmitShape::Box, "box"}};
};
template <>
struct EnumNames<ParticleSpace> {
  static constexpr std::pair<ParticleSpace, const char*> kValues[] = {{ParticleSpace::World, "world"},
                                                                      {ParticleSpace::Local, "local"}};
};
template <>
struct EnumNames<ParticleBlend> {
  static constexpr std::pair<ParticleBlend, const char*> kValues[] = {{ParticleBlend::Alpha, "alpha"},
                                                                      {ParticleBlend::Additive, "additive"}};
};

/// A particle effect: explosions, fire, smoke, sparks, fireworks, flashes, dust. Particles are
/// emitted continuously (a rate per second) and in bursts at set times of the system's cycle,
/// live a random lifetime, fly at a random start speed from the emitter's shape (along the
/// object's up axis for cones, hemispheres and points), fall with gravity, slow with drag, and
/// change size and colour over their life. The simulation runs in game time in Update, so it
/// pauses with the game and runs headless; the renderer draws what Particles() holds.
class ParticleSystem final : public Component {
  RUBBLE_COMPONENT(ParticleSystem)
public:
  struct Particle {
    glm::vec3 position;  // world space, or the object's space for ParticleSpace::Local
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    glm::vec4 colour;  // the start colour; colourOverLife multiplies it when drawn
    float spin;
  };

  // Content.
  float duration = 5;           ///< Seconds of one emission cycle.
  bool looping = true;          ///< Start the cycle over at its end.
  bool playOnAwake = true;      ///< Play whenever the object becomes active.
  glm::vec2 startLifetime{1, 1};  ///< Seconds, random between the two.
  glm::vec2 startSpeed{5, 5};     ///< Units per second, random between the two.
  glm::vec2 startSize{1, 1};      ///< Units, random between the two.
  glm::vec4 startColour{1, 1, 1, 1};
  glm::vec4 startColour2{1, 1, 1, 1};  ///< A random blend between the two start colours.
  float gravity = 0;           ///< Times 9.81 units per second squared, downward.
  float drag = 0;              ///< Share of speed lost per second.
  float emissionRate = 10;     ///< Particles per second while the cycle runs.
  /// Particles per world unit the object moves while the cycle runs, laid along the way it
  /// went (a trail behind a rocket); world-space systems only.
  float emissionOverDistance = 0;
  std::vector<glm::vec2> bursts;  ///< [time in the cycle, count] pairs.
  EmitShape shape = EmitShape::Cone;
  float radius = 0.5f;         ///< Of the sphere, hemisphere or the cone's base.
  float angle = 25;            ///< The cone's half-angle, degrees.
  glm::vec3 boxSize{1, 1, 1};
  ParticleSpace space = ParticleSpace::World;
  ParticleBlend blend = ParticleBlend::Alpha;
  int32_t maxParticles = 1000;
  AnimationCurve sizeOverLife;    ///< Size factor over the particle's life [0, 1]; none: 1.
  ColorGradient colourOverLife;   ///< Colour factor over the life; none: white.
  std::string texture = "soft";   ///< The particle's look: "soft", "spark", "smoke", "ring"...
  float stretch = 0;              ///< Stretch along the velocity, for sparks and streaks.
  int32_t seed = 0;               ///< Seeds the randomness, so an effect replays the same.

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Starts (or continues) emitting from the start of the cycle.
  void Play();
  /// Stops emitting; living particles finish their lives.
  void Stop();
  /// Removes every particle at once.
  void Clear();
  /// Emits `count` particles now.
  void Emit(int32_t count);

  bool IsPlaying() const { return playing_; }
  /// Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  /// The size and colour a particle is drawn with now.
  float SizeOf(const Particle& particle) const;
  glm::vec4 ColourOf(const Particle& particle) const;

  /// Advances the simulation by `seconds` of game time.
  void Simulate(float seconds);

private:
  // The particles owed for the way the object went since the last step.
  void EmitAlongTheWay(float seconds);
  // One particle; `shift` moves its start in the world, `age` is how long ago it was born.
  void EmitOne(const glm::vec3& shift = glm::vec3(0), float age = 0);

  std::vector<Particle> particles_;
  Random random_;
  float cycleTime_ = 0;
  float emissionDebt_ = 0;
  float distanceDebt_ = 0;
  glm::vec3 lastPosition_{0};  // where the object was at the last step, for emission over distance
  std::size_t nextBurst_ = 0;
  bool playing_ = false;
  int32_t particleCount_ = 0;  // mirrors particles_.size() for dumps
};

}  // namespace rubble
