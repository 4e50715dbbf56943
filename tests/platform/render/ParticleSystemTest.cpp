/*
 * Checks the life of a particle system: when it emits, where its particles start, how they move
 * and age, and when the system counts as finished. Most tests set a system up on an inactive
 * object, activate it and step frames, sixty to the second, then count or inspect the particles.
 * Playing and being alive are separate states, since a system that has stopped emitting stays
 * alive until its last particle dies. The last test covers the colour gradient by itself.
 */
#include <algorithm>

#include <gmock/gmock.h>

#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

class ParticleSystemTest : public EngineTest {
protected:
  // A system on an inactive object, to be set up and then switched on.
  ParticleSystem& MakeSystem() {
    SceneObject& object = world.CreateObject("Effect");
    object.SetActive(false);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    // Far longer than any test runs, so unless a test shortens it no particle dies and a count is
    // the number emitted so far.
    system.startLifetime = {100, 100};
    system.emissionRate = 0;
    return system;
  }
  std::size_t Count(const ParticleSystem& system) const { return system.Particles().size(); }
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndBurstsOnTimeInGameTime) {
  ParticleSystem& system = MakeSystem();
  system.emissionRate = 10;
  system.bursts = {{0.5f, 20}};
  system.Owner().SetActive(true);
  // 29 frames are 0.483 s, which at 10 a second owes 4.83 particles; only whole ones are emitted,
  // so there are 4.
  Frames(29);  // just short of half a second
  EXPECT_EQ(Count(system), 4u);
  Frames(1);
  EXPECT_EQ(Count(system), 25u) << "the burst at 0.5 s, and the rate's fifth particle";
  engine.Clock().SetTimeScale(0);
  Frames(60);
  EXPECT_EQ(Count(system), 25u) << "paused, nothing is emitted";
}

TEST_F(ParticleSystemTest, AOneShotSystemStopsAtTheEndOfItsCycleAndDiesWithItsParticles) {
  ParticleSystem& system = MakeSystem();
  system.looping = false;
  system.duration = 0.5f;
  system.startLifetime = {1, 1};
  system.bursts = {{0, 30}};
  system.Owner().SetActive(true);
  Frames(1);
  EXPECT_EQ(Count(system), 30u);
  // 41 frames in all, or 0.68 s: past the 0.5 s cycle, so the system no longer plays, but short of
  // the particles' one second.
  Frames(40);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.IsAlive());
  // At 71 frames, about 1.18 s, the particles of the burst at 0 have all run out.
  Frames(30);
  EXPECT_FALSE(system.IsAlive()) << "every particle has lived its second";
}

TEST_F(ParticleSystemTest, ALoopingSystemBurstsEveryCycleUpToItsLimit) {
  ParticleSystem& system = MakeSystem();
  system.duration = 0.25f;
  system.bursts = {{0.1f, 4}};
  system.maxParticles = 10;
  system.Owner().SetActive(true);
  Frames(30);  // two cycles
  EXPECT_EQ(Count(system), 8u);
  // Six cycles of 4 would make 24. The third burst already meets the limit with 8 present, so only
  // 2 of its 4 find room.
  Frames(60);
  EXPECT_EQ(Count(system), 10u) << "never more than maxParticles";
}

TEST_F(ParticleSystemTest, WorldParticlesStayWhereTheyWereBornAndFallWithGravity) {
  ParticleSystem& system = MakeSystem();
  system.shape = EmitShape::Point;
  system.angle = 0;
  system.startSpeed = {0, 0};
  system.gravity = 1;
  system.Owner().transform.SetPosition({5, 10, 0});
  system.Owner().SetActive(true);
  // Emitted at once, while the object is still at x = 5. The move to x = 100 comes after the birth
  // and must not carry the particle along.
  system.Emit(1);
  system.Owner().transform.SetPosition({100, 0, 0});
  Frames(60);
  ASSERT_EQ(Count(system), 1u);
  const auto& particle = system.Particles()[0];
  EXPECT_NEAR(particle.position.x, 5, 1e-4);
  EXPECT_NEAR(particle.velocity.y, -9.81f, 0.01f);
  // A second of free fall covers about 4.9 units. The looser 4.5 leaves room for the error of
  // stepping frame by frame.
  EXPECT_LT(particle.position.y, 10 - 4.5f);
}

// A seeded box emitter starts its particles at the same points whichever compiler built the
// game: each coordinate is drawn in a fixed order (z, y, x, as the effects were first made).
TEST_F(ParticleSystemTest, ASeededBoxStartsItsParticlesAtTheSamePointsInAnyBuild) {
  ParticleSystem& system = MakeSystem();
  system.shape = EmitShape::Box;
  system.boxSize = {2, 4, 6};
  system.startSpeed = {0, 0};
  system.gravity = 0;
  system.seed = 5;
  system.Owner().SetActive(true);
  system.Emit(1);
  ASSERT_EQ(Count(system), 1u);
  const glm::vec3 at = system.Particles()[0].position;
  // The system's own stream (its seed and its handle), drawn in that order by hand.
  Random stream(uint64_t{5} * 2654435761u + system.GetHandle().index);
  // Three separate statements fix the order of the draws. As arguments of one call they could be
  // evaluated in any order, and the coordinates would change places between compilers.
  const float z = stream.Range(-0.5f, 0.5f);
  const float y = stream.Range(-0.5f, 0.5f);
  const float x = stream.Range(-0.5f, 0.5f);
  // Each draw lies within half a unit of zero and is scaled by the box's side, so x stays within
  // 1, y within 2 and z within 3 of the centre.
  EXPECT_NEAR(at.x, 2 * x, 1e-5);
  EXPECT_NEAR(at.y, 4 * y, 1e-5);
  EXPECT_NEAR(at.z, 6 * z, 1e-5);
}

TEST_F(ParticleSystemTest, DeactivationClearsAndReactivationPlaysAgain) {
  ParticleSystem& system = MakeSystem();
  system.bursts = {{0, 5}};
  system.Owner().SetActive(true);
  Frames(1);
  system.Owner().SetActive(false);
  // Checked before another frame runs: the particles go with the deactivation itself, not on the
  // next step.
  EXPECT_EQ(Count(system), 0u);
  system.Owner().SetActive(true);
  Frames(1);
  EXPECT_EQ(Count(system), 5u);
  // Read on activation, so the system has to be switched off and on again for the change to show.
  system.playOnAwake = false;
  system.Owner().SetActive(false);
  system.Owner().SetActive(true);
  Frames(5);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_EQ(Count(system), 0u);
}

TEST_F(ParticleSystemTest, PlayStartsTheCycleAndStopLetsTheLivingParticlesFinish) {
  ParticleSystem& system = MakeSystem();
  system.playOnAwake = false;
  system.startLifetime = {0.5f, 0.5f};
  system.emissionRate = 10;
  system.bursts = {{0, 5}};
  system.Owner().SetActive(true);
  Frames(30);
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_EQ(Count(system), 0u);

  system.Play();
  EXPECT_TRUE(system.IsPlaying());
  Frames(15);  // a quarter of a second: the burst and two of the rate's
  EXPECT_EQ(Count(system), 7u);
  system.Stop();
  EXPECT_FALSE(system.IsPlaying());
  EXPECT_TRUE(system.IsAlive());
  // The oldest particles are now 21 frames old, 0.35 s of their 0.5 s. The 30 frames after that
  // take them past it.
  Frames(6);
  EXPECT_EQ(Count(system), 7u) << "no more are emitted, and none has lived its half second yet";
  Frames(30);
  EXPECT_FALSE(system.IsAlive());

  system.Play();
  // The burst at 0 comes again because the cycle restarts. In one frame the rate adds only a sixth
  // of a particle, too little to emit.
  Frames(1);
  EXPECT_EQ(Count(system), 5u) << "played again, from the start of the cycle";
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheirCurvesOverALife) {
  ParticleSystem& system = MakeSystem();
  system.startLifetime = {2, 2};
  system.startSize = {4, 4};
  system.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 0);
  system.colourOverLife = ColorGradient({{0, {1, 1, 1, 1}}, {1, {1, 0, 0, 0}}});
  system.Owner().SetActive(true);
  system.Emit(1);
  // One second of a two-second life: the size is 4 * 0.5 = 2, and green and alpha are both halfway
  // from 1 to 0.
  Frames(60);  // half its life
  const auto& particle = system.Particles()[0];
  EXPECT_NEAR(system.SizeOf(particle), 2, 1e-3);
  EXPECT_NEAR(system.ColourOf(particle).y, 0.5f, 1e-3);
  EXPECT_NEAR(system.ColourOf(particle).w, 0.5f, 1e-3);
}

TEST_F(ParticleSystemTest, ATrailIsLaidAlongTheWayItsObjectMovesAndNotWhereItStandsStill) {
  ParticleSystem& system = MakeSystem();
  system.emissionOverDistance = 2;
  system.shape = EmitShape::Point;
  system.startSpeed = {0, 0};
  system.Owner().transform.SetPosition({0, 5, 0});
  system.Owner().SetActive(true);
  Frames(10);
  EXPECT_EQ(Count(system), 0u) << "standing still lays nothing";

  system.Owner().transform.SetPosition({10, 5, 0});
  Frames(1);
  ASSERT_EQ(Count(system), 20u) << "two a unit over ten units";
  float lowest = 100, highest = -100;
  for (const auto& particle : system.Particles()) {
    lowest = std::min(lowest, particle.position.x);
    highest = std::max(highest, particle.position.x);
    EXPECT_NEAR(particle.position.y, 5, 1e-4);
  }
  // Two a unit puts them 0.5 apart, each in the middle of its own stretch: 0.25, 0.75 and so on up
  // to 9.75.
  EXPECT_NEAR(lowest, 0.25f, 1e-3) << "spread over the way, not heaped at its end";
  EXPECT_NEAR(highest, 9.75f, 1e-3);
  EXPECT_GT(system.Particles().front().age, system.Particles().back().age) << "the first laid is the oldest";

  // 0.3 units owe 0.6 of a particle, which is kept. The next 0.3 bring it to 1.2, so one is laid.
  system.Owner().transform.SetPosition({10.3f, 5, 0});
  Frames(1);
  EXPECT_EQ(Count(system), 20u) << "less than a particle's way is owed";
  system.Owner().transform.SetPosition({10.6f, 5, 0});
  Frames(1);
  EXPECT_EQ(Count(system), 21u) << "and paid on the next step";

  system.Stop();
  system.Owner().transform.SetPosition({30, 5, 0});
  Frames(1);
  EXPECT_EQ(Count(system), 21u) << "a stopped system lays no trail";
  // Playing again measures the way from where the object now stands. Counted from the old place,
  // the 19.4 units would lay 38 particles here.
  system.Play();
  Frames(1);
  EXPECT_EQ(Count(system), 21u) << "nor makes up the way it went while stopped";
}

TEST(ColorGradientTest, BlendsBetweenKeysAndHoldsBeyondThem) {
  const ColorGradient gradient({{0.5f, {0, 0, 0, 1}}, {1, {1, 1, 1, 1}}});
  // Before the first key, at 0.5, the first colour holds. 0.75 is halfway between the keys, and a
  // gradient without keys gives opaque white.
  EXPECT_EQ(gradient.Evaluate(0), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(gradient.Evaluate(0.75f), glm::vec4(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(gradient.Evaluate(3), glm::vec4(1, 1, 1, 1));
  EXPECT_EQ(ColorGradient().Evaluate(0.3f), glm::vec4(1, 1, 1, 1));
}

}  // namespace
}  // namespace rubble::test
