/*
 * Runs rigid bodies through the simulation a fixed step at a time and checks the velocities,
 * places, sleep states and ray casts that come out. A typical test builds boxes in the fixture's
 * world, takes their RigidBody, changes it, calls Steps, and then reads the body or its transform.
 * Expected values are worked out from the step length and gravity below. Some checks read a result
 * with no step in between, to pin down what must take effect at once. The force modes share one
 * test body fed from a table of expected speeds.
 */
#include <vector>

#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/scene/SceneDump.h"

namespace rubble::test {
namespace {

// Must equal the time one call of Steps(1) simulates, because the expected speeds and distances
// are multiples of it.
constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;

class RigidBodyTest : public PhysicsTest {
protected:
  // Dereferences the component without a check, so the object must already carry a RigidBody.
  RigidBody& Body(SceneObject& object) { return *object.GetComponent<RigidBody>(); }
};

TEST_F(RigidBodyTest, GravitySwitchedOnAndOffTakesEffectAtOnce) {
  RigidBody& falling = Body(Box("Falling", {0, 100, 0}, Motion::Dynamic));
  falling.SetUseGravity(true);
  Steps(10);
  // Ten steps give -10 x 9.81 x 0.02 = -1.962; the narrow tolerance also rules out noticeable
  // damping.
  EXPECT_NEAR(falling.Velocity().y, -10 * kGravity * kStep, 1e-4f);
  falling.SetUseGravity(false);
  Steps(10);
  EXPECT_NEAR(falling.Velocity().y, -10 * kGravity * kStep, 1e-4f) << "coasting once gravity is off";
  falling.SetUseGravity(true);
  Steps(1);
  EXPECT_NEAR(falling.Velocity().y, -11 * kGravity * kStep, 1e-4f);

  // A body resting in the air wakes up when gravity comes back.
  RigidBody& floating = Body(Box("Floating", {10, 100, 0}, Motion::Dynamic));
  Steps(1);
  floating.Sleep();
  Steps(2);
  // Asserted first, because the wake-up below would prove nothing if the body had not stayed
  // asleep through the two steps.
  ASSERT_TRUE(floating.IsSleeping());
  floating.SetUseGravity(true);
  Steps(1);
  EXPECT_FALSE(floating.IsSleeping());
  EXPECT_LT(floating.Velocity().y, 0);
}

TEST_F(RigidBodyTest, AWrittenTransformMovesADynamicBodyThereKeepingItsVelocity) {
  SceneObject& object = Box("Crate", {0, 100, 0}, Motion::Dynamic);
  RigidBody& body = Body(object);
  body.SetVelocity({1, 0, 0});
  Steps(5);
  object.transform.SetPosition({-20, 50, 3});
  // No step runs between the write and this cast, so the query itself has to see the new place.
  // The box is one unit high, which puts its top at 50 + 0.5.
  const auto hit = Cast({-20, 80, 3}, {0, -1, 0});
  ASSERT_TRUE(hit) << "a ray cast sees the body where it was written";
  EXPECT_NEAR(hit->point.y, 50.5f, 1e-3f);
  Steps(1);
  // One step at speed 1 carries the body 0.02 along x, from -20 to -19.98; a write that reset the
  // velocity would leave it at -20.
  EXPECT_NEAR(object.transform.Position().x, -20 + kStep, 1e-4f);
  EXPECT_NEAR(object.transform.Position().y, 50, 1e-4f);
  EXPECT_EQ(body.Velocity(), glm::vec3(1, 0, 0));
}

TEST_F(RigidBodyTest, AKinematicBodyFollowsItsTransformAndPushesWhatItMeets) {
  SceneObject& pusher = Box("Pusher", {0, 0, 0}, Motion::Kinematic);
  // The unit boxes start with 0.6 between their faces. The pusher ends at x = 1, its face at 1.5,
  // well past the crate's near face at 1.1, so contact begins after about twelve of the twenty
  // moves.
  SceneObject& crate = Box("Crate", {1.6f, 0, 0}, Motion::Dynamic);
  for (int i = 1; i <= 20; ++i) {
    pusher.transform.SetPosition({0.05f * static_cast<float>(i), 0, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(pusher.transform.Position().x, 0.05f * static_cast<float>(i)) << "the physics never moves it";
  }
  // A move of 0.05 in each 0.02 s step makes 2.5 units a second, though nobody sets that velocity.
  EXPECT_NEAR(Body(pusher).Velocity().x, 0.05f / kStep, 1e-3f) << "its velocity follows its moves";
  EXPECT_GT(crate.transform.Position().x, 1.6f + 0.2f) << "the crate was pushed along";
  EXPECT_GT(Body(crate).Velocity().x, 1.0f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  float now;        // the velocity at once, for a push of 10 on a 2 kg body
  float afterStep;  // and after one step
};

class ForceModeTest : public RigidBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ActsAtOnceOrOverOneStep) {
  const ForceCase& force = GetParam();
  RigidBody& body = Body(Box("Crate", {0, 10, 0}, Motion::Dynamic));
  // A mass other than 1 separates the modes that divide by mass from those that don't: the same
  // push of 10 gives 5 as an impulse but 10 as a velocity change.
  body.SetMass(2);
  Steps(1);
  body.AddForce({10, 0, 0}, force.mode);
  EXPECT_FLOAT_EQ(body.Velocity().x, force.now);
  Steps(1);
  EXPECT_FLOAT_EQ(body.Velocity().x, force.afterStep);
  Steps(1);
  EXPECT_FLOAT_EQ(body.Velocity().x, force.afterStep) << "a force acts over one step only";
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0, 10 / 2.0f * kStep},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0, 10 * kStep},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5, 5},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 10}),
                         [](const ::testing::TestParamInfo<ForceCase>& param) { return std::string(param.param.name); });

TEST_F(RigidBodyTest, TheSimulationsOwnTimeAddsUpOverTheSteps) {
  Box("Falling", {0, 10, 0}, Motion::Dynamic).GetComponent<RigidBody>()->SetUseGravity(true);
  Steps(1);
  const double afterOne = physics.SimulationSeconds();
  Steps(3);
  EXPECT_GT(afterOne, 0);
  EXPECT_GT(physics.SimulationSeconds(), afterOne);
}

TEST_F(RigidBodyTest, ABodyComesToRestSleepsAndWakesOnRequest) {
  Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {20, 1, 20});
  SceneObject& object = Box("Crate", {0, 0.6f, 0}, Motion::Dynamic);
  RigidBody& body = Body(object);
  body.SetUseGravity(true);
  Steps(10);
  EXPECT_FALSE(body.IsSleeping());
  EXPECT_FALSE(DumpComponent(body)["fields"]["isSleeping"].get<bool>());
  // With the ten before, this makes 3.2 s: enough to drop 0.1 onto the ground, settle, and outlast
  // the default sleep delay of 2 s.
  Steps(150);
  EXPECT_TRUE(body.IsSleeping());
  const nlohmann::json fields = DumpComponent(body)["fields"];
  EXPECT_TRUE(fields["isSleeping"].get<bool>()) << fields.dump();
  EXPECT_EQ(fields["velocity"], nlohmann::json::array({0, 0, 0}));
  EXPECT_NEAR(object.transform.Position().y, 0.5f, 0.02f);

  body.WakeUp();
  EXPECT_FALSE(body.IsSleeping());
  Steps(1);
  EXPECT_FALSE(DumpComponent(body)["fields"]["isSleeping"].get<bool>());

  // Put to rest in mid-flight, it stops where it is.
  body.SetUseGravity(false);
  object.transform.SetPosition({0, 5, 0});
  body.SetVelocity({3, 0, 0});
  Steps(1);
  body.Sleep();
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_EQ(body.Velocity(), glm::vec3(0));
  const glm::vec3 restingAt = object.transform.Position();
  Steps(5);
  EXPECT_EQ(object.transform.Position(), restingAt);
}

TEST_F(RigidBodyTest, ABodyAtRestSleepsAfterItsOwnDelay) {
  // Crates set down on the ground, far enough apart to rest on their own.
  const struct {
    float delay;  // < 0: left as it is
  } kCases[] = {{-1}, {0.3f}, {1}, {3}};
  Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {100, 1, 20});
  std::vector<RigidBody*> bodies;
  float x = -30;
  for (const auto& each : kCases) {
    // x grows before it is used, so the crates stand at -18, -6, 6 and 18, all on the ground that
    // spans -50 to 50. They touch it from the start, so no fall delays their rest.
    RigidBody& body = Body(Box("Crate", {x += 12, 0.5f, 0}, Motion::Dynamic));
    body.SetUseGravity(true);
    if (each.delay >= 0) body.SetSleepDelay(each.delay);
    bodies.push_back(&body);
  }
  EXPECT_EQ(bodies[0]->SleepDelay(), 2) << "Bullet's own time unless set";
  // -1 means not yet asleep; only the first sleeping step is recorded, and a body that never
  // sleeps fails the comparison below.
  std::vector<float> asleepAt(bodies.size(), -1);
  // 250 steps are 5 s, which leaves room beyond the longest delay of 3 s.
  for (int step = 1; step <= 250; ++step) {
    Steps(1);
    for (std::size_t i = 0; i < bodies.size(); ++i)
      if (asleepAt[i] < 0 && bodies[i]->IsSleeping()) asleepAt[i] = static_cast<float>(step) * kStep;
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    const float expected = kCases[i].delay < 0 ? 2 : kCases[i].delay;
    // Bullet puts a body's island to sleep in the step after the body asks for it.
    EXPECT_NEAR(asleepAt[i], expected, 3 * kStep) << "delay " << expected;
  }
}

TEST_F(RigidBodyTest, TheBodyTurnsAboutTheCentreOfMassOfItsColliders) {
  SceneObject& object = world.CreateObject("Lopsided");
  object.transform.SetPosition({0, 10, 0});
  RigidBody& body = object.AddComponent<RigidBody>();
  body.SetUseGravity(false);
  Box("Small", {-1, 10, 0}, Motion::Static, false, {1, 1, 1}, &object);
  Box("Large", {2, 10, 0}, Motion::Static, false, {2, 2, 2}, &object);
  physics.Sync();
  // Mass shared by volume: 1 at x = -1 and 8 at x = 2.
  EXPECT_NEAR(body.WorldCenterOfMass().x, 15.0f / 9.0f, 1e-4f);
  Steps(3);
  EXPECT_NEAR(glm::length(object.transform.Position() - glm::vec3(0, 10, 0)), 0, 1e-4f) << "at rest it stays put";
  // A quaternion and its negative are the same rotation, hence the absolute value: 1 means not
  // turned at all.
  EXPECT_NEAR(std::abs(glm::dot(object.transform.Rotation(), glm::quat(1, 0, 0, 0))), 1, 1e-6f);

  // Spun about its centre of mass, the object's origin circles it.
  body.SetAngularVelocity({0, 1, 0});
  // Fifty steps are one second, about one radian of turn. The centre must hold still while the
  // origin keeps its distance of 15 / 9 from it.
  Steps(50);
  const glm::vec3 centre = body.WorldCenterOfMass();
  EXPECT_NEAR(centre.x, 15.0f / 9.0f, 1e-3f);
  EXPECT_NEAR(glm::length(object.transform.Position() - centre), 15.0f / 9.0f, 1e-3f);
}

TEST_F(RigidBodyTest, CollidersBelowABodyAreItsShapeUntilTheyOrItAreSwitchedOff) {
  SceneObject& car = world.CreateObject("Car");
  RigidBody& body = car.AddComponent<RigidBody>();
  body.SetUseGravity(false);
  SceneObject& roof = Box("Roof", {0, 1, 0}, Motion::Static, false, {1, 0.2f, 1}, &car);
  BoxCollider& roofCollider = *roof.GetComponent<BoxCollider>();

  auto hit = Cast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The collider sits on the child, yet the hit names the body on the parent.
  EXPECT_EQ(hit->rigidBody, &body);
  roofCollider.SetEnabled(false);
  EXPECT_FALSE(Cast({0, 10, 0}, {0, -1, 0})) << "its shape is rebuilt before the next ray cast";
  roofCollider.SetEnabled(true);
  roofCollider.SetSize({1, 2, 1});
  hit = Cast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  // The box is now 2 high about its middle at y = 1, so its top lies at 2.
  EXPECT_NEAR(hit->point.y, 2, 1e-3f);

  body.SetEnabled(false);
  hit = Cast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit) << "without its body the collider is static";
  EXPECT_EQ(hit->rigidBody, nullptr);
  EXPECT_EQ(hit->transform, &roof.transform);
  EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(RigidBodyTest, AClonedTemplateJoinsTheWorldAndItsDestroyedCloneLeavesIt) {
  Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {40, 1, 40});
  SceneObject& crate = world.CreateTemplateObject("Crate");
  crate.AddComponent<RigidBody>().SetMass(3);
  crate.AddComponent<BoxCollider>();
  SceneObject& handle = world.CreateTemplateObject("Handle", &crate);
  handle.transform.SetLocalPosition({0, 0.75f, 0});
  handle.AddComponent<BoxCollider>().SetSize({0.2f, 0.5f, 0.2f});
  SceneObject& sensor = world.CreateTemplateObject("Sensor", &crate);
  sensor.AddComponent<BoxCollider>().SetTrigger(true);
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 0u) << "templates are inert";
  EXPECT_EQ(physics.SimulatedObjectCount(), 1u);

  SceneObject& copy = world.Clone(crate, {5, 3, 0}, glm::quat(1, 0, 0, 0));
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 1u);
  // The handle's box is not counted apart, since it belongs to the crate's body.
  EXPECT_EQ(physics.SimulatedObjectCount(), 3u) << "the ground, the body and its trigger";
  EXPECT_FLOAT_EQ(Body(copy).Mass(), 3);
  // The ray comes down on the handle, which stands above the crate, but the hit gives the
  // transform of the object that holds the body.
  const auto hit = Cast({5, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &copy.transform);
  // Falling 2.5 units takes about 0.7 s, or 36 steps; the rest lets the crate settle.
  Steps(60);
  EXPECT_NEAR(copy.transform.Position().y, 0.5f, 0.05f) << "it fell onto the ground";

  world.Destroy(copy);
  Steps(1);
  EXPECT_EQ(physics.BodyCount(), 0u);
  EXPECT_EQ(physics.SimulatedObjectCount(), 1u);
  const auto after = Cast({5, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(after);
  EXPECT_NEAR(after->point.y, 0, 1e-3f) << "only the ground is left";
}

}  // namespace
}  // namespace rubble::test
