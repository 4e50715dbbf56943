/*
 * Checks how living particles become instances and draws, first in the batcher alone and then
 * through the renderer on a null graphics interface. Each test emits particles by hand, lists
 * their systems in a frame view with a world matrix, and builds or draws that frame. The batcher
 * lays the instances of successive systems end to end in one array, and each draw names its own
 * span of it. The order of the systems in the frame is the order of the draws.
 */
#include "platform/render/gl/ParticleRenderer.h"

#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

class ParticleRendererTest : public EngineTest {
protected:
  // A system that only emits when told to, its particles living long enough for the test.
  ParticleSystem& MakeSystem(const std::string& name) {
    SceneObject& object = world.CreateObject(name);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    // No rate and equal ends to each range leave nothing to time or chance, so a test knows
    // exactly how many particles there are and how they move.
    system.emissionRate = 0;
    system.startLifetime = {10, 10};
    system.startSpeed = {0, 0};
    return system;
  }

  FrameView frame;
  gl::ParticleBatcher batcher;
};

TEST_F(ParticleRendererTest, LocalParticlesAreMovedIntoTheWorldAndDrawnAtTheirSizeAndColourNow) {
  ParticleSystem& system = MakeSystem("Jet");
  system.space = ParticleSpace::Local;
  system.shape = EmitShape::Point;
  system.angle = 0;  // straight up the object's axis
  system.startSpeed = {2, 2};
  system.startSize = {0.5f, 0.5f};
  system.startColour = system.startColour2 = {1, 0.5f, 0.2f, 1};
  system.sizeOverLife = AnimationCurve::Linear(0, 1, 1, 3);
  system.colourOverLife = ColorGradient({{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}});
  system.Emit(1);
  system.Simulate(5);  // half its life: 10 units up its axis, twice its size, half faded

  // The object stands at (10, 0, 0) turned a quarter round z, so its up axis points along -x.
  const glm::mat4 toWorld = glm::rotate(glm::translate(glm::mat4(1), glm::vec3(10, 0, 0)), glm::radians(90.0f),
                                        glm::vec3(0, 0, 1));
  // The particle is at (0, 10, 0) in the object's space; the quarter turn takes that to (-10, 0,
  // 0) and the offset of 10 brings it to the world's origin. Its velocity (0, 2, 0) is turned to
  // (-2, 0, 0) but not offset.
  frame.particles.push_back({&system, toWorld, 10});
  batcher.Build(frame);

  ASSERT_EQ(batcher.Instances().size(), 1u);
  const gl::ParticleInstance& drawn = batcher.Instances()[0];
  EXPECT_LT(glm::distance(glm::vec3(drawn.centre), glm::vec3(0, 0, 0)), 1e-3f);
  EXPECT_LT(glm::distance(glm::vec3(drawn.motion), glm::vec3(-2, 0, 0)), 1e-4f);
  // The size curve runs from 1 to 3, so at half a life it gives 2, and 0.5 * 2 = 1.
  EXPECT_NEAR(drawn.centre.w, 1.0f, 1e-4f);
  EXPECT_NEAR(drawn.colour.w, 0.5f, 1e-4f);
  EXPECT_NEAR(drawn.life.x, 0.5f, 1e-4f);
}

TEST_F(ParticleRendererTest, EachSystemIsOneDrawAndCoveringParticlesComeFarToNear) {
  ParticleSystem& smoke = MakeSystem("Smoke");
  smoke.shape = EmitShape::Box;
  smoke.boxSize = {40, 40, 40};
  smoke.texture = "smoke";
  smoke.Emit(60);
  ParticleSystem& gone = MakeSystem("Faded");
  // The colour starts with no alpha, so all five particles are invisible. They must take no room
  // in the instance array either, which is why the sparks below begin at 60.
  gone.startColour = gone.startColour2 = {1, 1, 1, 0};
  gone.Emit(5);
  ParticleSystem& sparks = MakeSystem("Sparks");
  sparks.blend = ParticleBlend::Additive;
  sparks.texture = "spark";
  sparks.stretch = 0.2f;
  sparks.Emit(7);
  frame.eye = {0, 0, -50};
  frame.particles = {{&smoke, glm::mat4(1), 50}, {&gone, glm::mat4(1), 50}, {&sparks, glm::mat4(1), 50}};
  batcher.Build(frame);

  ASSERT_EQ(batcher.Draws().size(), 2u) << "a system with nothing to show draws nothing";
  const gl::ParticleDraw& first = batcher.Draws()[0];
  const gl::ParticleDraw& second = batcher.Draws()[1];
  EXPECT_EQ(first.first, 0u);
  EXPECT_EQ(first.count, 60u);
  EXPECT_EQ(first.look, gl::ParticleLook::Smoke);
  EXPECT_EQ(second.first, 60u);
  EXPECT_EQ(second.count, 7u);
  EXPECT_EQ(second.look, gl::ParticleLook::Spark);
  EXPECT_EQ(second.blend, ParticleBlend::Additive);
  EXPECT_FLOAT_EQ(second.stretch, 0.2f);
  const auto& instances = batcher.Instances();
  // The order is by distance from the eye, not by depth along the view. Equal distances may come
  // in either order.
  for (uint32_t i = 1; i < first.count; ++i) {
    const float before = glm::distance(glm::vec3(instances[i - 1].centre), frame.eye);
    const float after = glm::distance(glm::vec3(instances[i].centre), frame.eye);
    EXPECT_GE(before, after) << "puff " << i;
  }
}

TEST_F(ParticleRendererTest, LooksAreFoundByNameAndAnUnknownOneIsDrawnSoftAndReportedOnce) {
  const std::pair<const char*, gl::ParticleLook> known[] = {
      {"soft", gl::ParticleLook::Soft},   {"spark", gl::ParticleLook::Spark}, {"smoke", gl::ParticleLook::Smoke},
      {"ring", gl::ParticleLook::Ring},   {"flash", gl::ParticleLook::Flash}, {"debris", gl::ParticleLook::Debris}};
  for (const auto& [name, look] : known) {
    gl::ParticleLook found = gl::ParticleLook::Soft;
    EXPECT_TRUE(gl::FindParticleLook(name, found)) << name;
    EXPECT_EQ(found, look) << name;
  }
  gl::ParticleLook found = gl::ParticleLook::Ring;
  // Names are matched with their case, so a capital letter makes this one unknown.
  EXPECT_FALSE(gl::FindParticleLook("Smoke", found));

  ParticleSystem& odd = MakeSystem("Odd");
  odd.texture = "glitter";
  odd.Emit(1);
  frame.particles = {{&odd, glm::mat4(1), 1}};
  // Built twice on purpose: the unknown name comes up in both builds but must be listed once.
  batcher.Build(frame);
  batcher.Build(frame);
  ASSERT_EQ(batcher.Draws().size(), 1u);
  EXPECT_EQ(batcher.Draws()[0].look, gl::ParticleLook::Soft);
  EXPECT_THAT(batcher.UnknownLooks(), ::testing::ElementsAre("glitter"));
}

TEST_F(ParticleRendererTest, DrawsOneCallPerSystemAndCountsItsParticles) {
  gl::Api api;
  api.LoadNull();
  gl::ParticleRenderer renderer(api);
  ASSERT_TRUE(renderer.Init(engine.Log()));
  ParticleSystem& fire = MakeSystem("Fire");
  fire.Emit(12);
  ParticleSystem& dust = MakeSystem("Dust");
  dust.Emit(30);
  frame.hasCamera = true;
  frame.particles = {{&fire, glm::mat4(1), 5}, {&dust, glm::mat4(1), 4}};
  renderer.Draw(frame);
  // One draw for each system, 12 + 30 = 42 instances, and two triangles to a particle's quad make
  // 84.
  EXPECT_EQ(renderer.Stats().drawCalls, 2);
  EXPECT_EQ(renderer.Stats().instances, 42);
  EXPECT_EQ(renderer.Stats().triangles, 84);

  // The particles stay in the frame, so only the missing camera can bring the count to zero. It
  // also shows that the counts are of the latest draw and do not add up over frames.
  frame.hasCamera = false;
  renderer.Draw(frame);
  EXPECT_EQ(renderer.Stats().drawCalls, 0) << "nothing is drawn without a camera";
}

}  // namespace
}  // namespace rubble::test
