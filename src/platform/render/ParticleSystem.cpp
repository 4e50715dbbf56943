/*
 * Simulates a particle effect on the CPU. Play resets the emission cycle, and each Update passes
 * the frame's time to Simulate, which first ages and moves the living particles, then emits new
 * ones by rate, by distance travelled and by bursts. All of these, and Emit, create particles
 * through EmitOne, which draws their properties from the seeded random generator and respects
 * maxParticles. SizeOf and ColourOf work out the drawn look from a particle's age without changing
 * it.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderScene.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"

namespace rubble {

RUBBLE_REGISTER(ParticleSystem, type) {
  type.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColour", &ParticleSystem::startColour)
      .Field("startColour2", &ParticleSystem::startColour2)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("emissionRate", &ParticleSystem::emissionRate)
      .Field("emissionOverDistance", &ParticleSystem::emissionOverDistance)
      .Field("bursts", &ParticleSystem::bursts)
      .Field("shape", &ParticleSystem::shape)
      .Field("radius", &ParticleSystem::radius)
      .Field("angle", &ParticleSystem::angle)
      .Field("boxSize", &ParticleSystem::boxSize)
      .Field("space", &ParticleSystem::space)
      .Field("blend", &ParticleSystem::blend)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
      .Field("colourOverLife", &ParticleSystem::colourOverLife)
      .Field("texture", &ParticleSystem::texture)
      .Field("stretch", &ParticleSystem::stretch)
      .Field("seed", &ParticleSystem::seed)
      .Field("playing", &ParticleSystem::playing_, FieldUse::Runtime)
      .Field("particleCount", &ParticleSystem::particleCount_, FieldUse::Runtime)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::OnEnable() {
  Service<RenderScene>().Add(*this);
  // The handle's index is mixed in, so systems sharing a seed still differ from one another: seed
  // 1 at index 7 gives 2654435768.
  random_ = Random(static_cast<uint64_t>(seed) * 2654435761u + GetHandle().index);
  // Reserved once, so emitting never allocates during play.
  particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  Service<RenderScene>().Remove(*this);
  Clear();
  playing_ = false;
}

void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0;
  emissionDebt_ = 0;
  distanceDebt_ = 0;
  // Without this, the first step would lay a trail from wherever the object was when last tracked.
  lastPosition_ = OwnerTransform().Position();
  nextBurst_ = 0;
  // Simulate walks the bursts with a single index and stops at the first not yet due, so they must
  // be in order of time.
  std::sort(bursts.begin(), bursts.end(), [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x; });
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() {
  particles_.clear();
  particleCount_ = 0;
}

void ParticleSystem::Emit(int32_t count) {
  for (int32_t i = 0; i < count; ++i) EmitOne();
  // EmitOne leaves the mirrored count alone, so whoever calls it refreshes the count afterwards,
  // as Simulate does at its end.
  particleCount_ = static_cast<int32_t>(particles_.size());
}

void ParticleSystem::Update() { Simulate(Clock().FrameTime()); }

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;

  // Age, move and retire the living particles.
  const glm::vec3 fall(0, -9.81f * gravity, 0);
  // Drag 2 over 0.1 s keeps 0.8 of the velocity. The floor at 0 stops a long step from reversing
  // it: drag 4 over 0.5 s would give -1.
  const float keep = drag > 0 ? std::max(0.0f, 1 - drag * seconds) : 1;
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& particle = particles_[i];
    particle.age += seconds;
    if (particle.age >= particle.lifetime) {
      // The last particle fills the gap, which is cheap but does not keep order. The index stays
      // put, since the particle moved here has yet to be aged.
      particle = particles_.back();
      particles_.pop_back();
      continue;
    }
    particle.velocity = (particle.velocity + fall * seconds) * keep;
    particle.position += particle.velocity * seconds;
    ++i;
  }

  // Emit for this stretch of the cycle: the rate, then the bursts whose time has come.
  if (playing_) {
    const float end = cycleTime_ + seconds;
    // Only the part of the step inside the cycle emits: with a duration of 5, a step of 0.25 from
    // 4.9 counts for 0.1.
    const float emitting = std::min(end, duration) - cycleTime_;
    if (emitting > 0) {
      // The fraction carries over, so low rates still emit: 10 a second at 60 steps a second owes
      // about 0.17 a step, one particle every six steps or so.
      emissionDebt_ += emissionRate * emitting;
      const int whole = static_cast<int>(emissionDebt_);
      emissionDebt_ -= static_cast<float>(whole);
      for (int i = 0; i < whole; ++i) EmitOne();
    }
    if (emissionOverDistance > 0 && space == ParticleSpace::World) EmitAlongTheWay(seconds);
    // Checked before the cycle wraps, so a burst set exactly at the duration still fires; later
    // ones never do.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].x <= std::min(end, duration)) {
      for (int i = 0; i < static_cast<int>(bursts[nextBurst_].y); ++i) EmitOne();
      ++nextBurst_;
    }
    cycleTime_ = end;
    if (cycleTime_ >= duration) {
      // A duration of 0 cannot loop, as fmod by zero gives NaN. Such a system fires its bursts at
      // time 0 in one step and stops.
      if (looping && duration > 0) {
        cycleTime_ = std::fmod(cycleTime_, duration);
        nextBurst_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
  particleCount_ = static_cast<int32_t>(particles_.size());
}

void ParticleSystem::EmitAlongTheWay(float seconds) {
  const glm::vec3 now = OwnerTransform().Position();
  const glm::vec3 way = now - lastPosition_;
  lastPosition_ = now;
  distanceDebt_ += emissionOverDistance * glm::length(way);
  const int whole = static_cast<int>(distanceDebt_);
  // The position has already moved on, but the distance is kept in the debt, so slow movement
  // still adds up to a particle.
  if (whole == 0) return;
  distanceDebt_ -= static_cast<float>(whole);
  // Spread evenly over the stretch, the earliest oldest, so the trail has no gaps or steps.
  for (int i = 0; i < whole; ++i) {
    // The share of the step to go back, from the middle of each slot: four particles get 0.875,
    // 0.625, 0.375 and 0.125.
    const float back = 1 - (static_cast<float>(i) + 0.5f) / static_cast<float>(whole);
    EmitOne(-way * back, seconds * back);
  }
}

void ParticleSystem::EmitOne(const glm::vec3& shift, float age) {
  if (static_cast<int32_t>(particles_.size()) >= maxParticles) return;
  // Shape: where in the object's space the particle starts and which way it flies.
  glm::vec3 start(0);
  // Up is also the direction the box shape keeps, as its case sets only the start.
  glm::vec3 direction(0, 1, 0);
  switch (shape) {
    case EmitShape::Point: {
      const float spread = glm::radians(angle) * random_.Unit();
      const float around = random_.Range(0, 6.2831853f);
      direction = {std::sin(spread) * std::cos(around), std::cos(spread), std::sin(spread) * std::sin(around)};
      break;
    }
    case EmitShape::Sphere:
      direction = random_.OnSphere();
      // The cube root spreads starts evenly through the volume instead of crowding the centre: a
      // draw of 0.125 lands at half the radius.
      start = direction * radius * std::cbrt(random_.Unit());
      break;
    case EmitShape::Hemisphere:
      direction = random_.OnSphere();
      direction.y = std::abs(direction.y);
      start = direction * radius * std::cbrt(random_.Unit());
      break;
    case EmitShape::Cone: {
      const float around = random_.Range(0, 6.2831853f);
      // The square root does the same for the area of a disc: a draw of 0.25 lands at half the
      // radius.
      const float out = std::sqrt(random_.Unit());
      start = glm::vec3(std::cos(around), 0, std::sin(around)) * radius * out;
      // Particles at the rim lean out by the full angle, those at the centre go straight up.
      const float lean = glm::radians(angle) * out;
      direction = {std::sin(lean) * std::cos(around), std::cos(lean), std::sin(lean) * std::sin(around)};
      break;
    }
    case EmitShape::Box: {
      // One draw a statement, z first: the order of a call's arguments is the compiler's.
      const float z = random_.Range(-0.5f, 0.5f);
      const float y = random_.Range(-0.5f, 0.5f);
      const float x = random_.Range(-0.5f, 0.5f);
      start = glm::vec3(x, y, z) * boxSize;
      break;
    }
  }
  // The draws share one generator, so adding, removing or reordering any changes what a given seed
  // replays.
  const float speed = random_.Range(startSpeed.x, startSpeed.y);
  Particle particle{};
  if (space == ParticleSpace::World) {
    const Transform& transform = OwnerTransform();
    particle.position = transform.TransformPoint(start) + shift;
    particle.velocity = transform.TransformDirection(direction) * speed;
  } else {
    particle.position = start;
    particle.velocity = direction * speed;
  }
  // Never zero, because SizeOf and ColourOf divide by it.
  particle.lifetime = std::max(1e-3f, random_.Range(startLifetime.x, startLifetime.y));
  // Capped so that a short-lived trail particle is not born already expired: a lifetime of 0.1
  // with an age of 0.175 starts at 0.05.
  particle.age = std::min(age, 0.5f * particle.lifetime);
  // Moves it to where it would have flown since its birth; an age of 0 changes nothing.
  particle.position += particle.velocity * particle.age;
  particle.size = random_.Range(startSize.x, startSize.y);
  // One draw blends all four channels, so colours lie on the line between the two.
  particle.colour = glm::mix(startColour, startColour2, random_.Unit());
  particle.spin = random_.Range(0, 6.2831853f);
  particles_.push_back(particle);
}

float ParticleSystem::SizeOf(const Particle& particle) const {
  if (sizeOverLife.Keys().empty()) return particle.size;
  // The ratio stays below 1 for living particles, as Simulate retires them once age reaches
  // lifetime.
  return particle.size * sizeOverLife.Evaluate(particle.age / particle.lifetime);
}

glm::vec4 ParticleSystem::ColourOf(const Particle& particle) const {
  return particle.colour * colourOverLife.Evaluate(particle.age / particle.lifetime);
}

}  // namespace rubble
