/*
 * Checks blasts that push loose bodies away from a point, asked for in three ways: over the whole
 * scene through the physics world, on a single body, and by a component when its object becomes
 * active. The tests place crates at chosen distances, set off a blast and mostly read the
 * velocities straight after, with no step in between. The bodies have no gravity, so the speed
 * found comes from the blast alone. Expected speeds follow one rule: strength x (1 - distance /
 * radius), divided by the mass where the mode asks for it.
 */
#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/physics/ExplosionForce.h"

namespace rubble::test {
namespace {

// Has to equal the frame length that Steps() runs, since the speeds expected of a Force and an
// Acceleration are worked out from it.
constexpr float kStep = 0.02f;
constexpr float kForce = 10;
constexpr float kRadius = 4;
// Not 1, so that modes which divide by the mass give other speeds than those which ignore it.
constexpr float kMass = 2;

class ExplosionForceTest : public PhysicsTest {
protected:
  /// A unit crate of kMass at `position`, floating (no gravity).
  RigidBody& Crate(const std::string& name, glm::vec3 position, Motion motion = Motion::Dynamic) {
    // Box() adds a RigidBody only when the motion is not Static, so asking for a static crate here
    // would dereference null.
    RigidBody& body = *Box(name, position, motion).GetComponent<RigidBody>();
    body.SetMass(kMass);
    return body;
  }
};

// Measures the length of the difference, so one tolerance covers all three axes together.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  EXPECT_NEAR(glm::length(actual - expected), 0, 1e-4f) << what << ": (" << actual.x << ", " << actual.y << ", "
                                                        << actual.z << ")";
}

struct DistanceCase {
  const char* name;
  glm::vec3 offset;  // the crate's centre from the blast's
  float speed;       // the velocity the push gives it: 0 for no push
  // Of unit length, so that direction times speed is the whole expected velocity; left empty where
  // the speed is 0.
  glm::vec3 direction;
};

// With the crate 1.5 away its face is 1 away, so 5 x (1 - 1 / 4) = 3.75. At (3.5, 3.5, 0) the
// nearest edge passes through (3, 3, 0), about 4.24 away: out of reach, though each axis on its
// own is within 4.
TEST_F(ExplosionForceTest, FallsOffLinearlyToTheRadiusByTheDistanceToTheNearestPointOfTheBody) {
  // A push of 10 on a 2 kg crate gives 5 m/s at the centre; the crate's faces are 0.5 from its centre.
  const DistanceCase cases[] = {
      {"at the centre of mass: straight up", {0, 0, 0}, 5, {0, 1, 0}},
      {"going off inside the crate", {0.3f, 0, 0}, 5, {1, 0, 0}},
      {"touching a face", {0, 0.5f, 0}, 5, {0, 1, 0}},
      {"a quarter of the radius from a face", {1.5f, 0, 0}, 3.75f, {1, 0, 0}},
      {"half the radius from a face", {0, 0, -2.5f}, 2.5f, {0, 0, -1}},
      {"off the axes", {2.5f, 2.5f, 0}, 5 * (1 - std::sqrt(8.0f) / kRadius), glm::normalize(glm::vec3(1, 1, 0))},
      {"a face at the radius", {4.5f, 0, 0}, 0, {}},
      {"a corner beyond the radius inside the sphere's box", {3.5f, 3.5f, 0}, 0, {}},
      {"well outside", {7, 0, 0}, 0, {}},
  };
  std::vector<RigidBody*> crates;
  // The sites lie 100 apart, so a blast of radius 4 meets its own crate only. Closer together, the
  // counts would be wrong and the pushes would add up.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    crates.push_back(&Crate(cases[i].name, glm::vec3(100.0f * static_cast<float>(i), 0, 0) + cases[i].offset));
  Steps(1);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const DistanceCase& blast = cases[i];
    const glm::vec3 centre(100.0f * static_cast<float>(i), 0, 0);
    const std::size_t pushed = physics.AddExplosionForce(kForce, centre, kRadius);
    // A crate whose face is exactly at the radius gets a push of zero and is not counted.
    EXPECT_EQ(pushed, blast.speed > 0 ? 1u : 0u) << blast.name;
    ExpectNear(crates[i]->Velocity(), blast.direction * blast.speed, blast.name);
    EXPECT_EQ(crates[i]->AngularVelocity(), glm::vec3(0)) << blast.name << ": pushed along a line through it";
  }
}

// The modifier changes the direction, not the strength. With 1, the push points away from (100,
// -1, 0), which gives (3, 1, 0) before normalizing, while the falloff still uses the 2.5 from the
// real centre to the face, so both crates reach 1.875.
TEST_F(ExplosionForceTest, TheUpwardModifierLiftsThePiecesAndSetsThemTumbling) {
  RigidBody& level = Crate("Level", {3, 0, 0});
  RigidBody& lifted = Crate("Lifted", {103, 0, 0});
  Steps(1);
  ASSERT_EQ(physics.AddExplosionForce(kForce, {0, 0, 0}, kRadius), 1u);
  ASSERT_EQ(physics.AddExplosionForce(kForce, {100, 0, 0}, kRadius, 1), 1u);

  // 2.5 from the near face: 10 x (1 - 2.5 / 4) = 3.75, on 2 kg.
  ExpectNear(level.Velocity(), {1.875f, 0, 0}, "level");
  EXPECT_EQ(level.AngularVelocity(), glm::vec3(0));
  ExpectNear(lifted.Velocity(), glm::normalize(glm::vec3(3, 1, 0)) * 1.875f, "from a point 1 below the centre");
  // Pushed up and away at its near face, it turns over backwards, about -z.
  EXPECT_LT(lifted.AngularVelocity().z, -0.1f);
  // The push and its offset from the centre of mass both lie in the x-y plane, so it can turn the
  // crate about z alone.
  EXPECT_NEAR(lifted.AngularVelocity().x, 0, 1e-5f);
  EXPECT_NEAR(lifted.AngularVelocity().y, 0, 1e-5f);
}

// Everything here is within reach of the blast, so whatever stays at rest was passed over for its
// kind and not for its distance.
TEST_F(ExplosionForceTest, LeavesStaticCollidersTriggersAndKinematicBodiesAlone) {
  Box("Wall", {1, 0, 0});
  Box("Zone", {0, -1, 0}, Motion::Static, true);
  RigidBody& carried = Crate("Carried", {-1, 0, 0}, Motion::Kinematic);
  RigidBody& sensor = *Box("Sensor", {0, 1, 0}, Motion::Dynamic, true).GetComponent<RigidBody>();
  // A body with no collider at all, which gives the blast no shape to measure a distance to.
  SceneObject& bare = world.CreateObject("Bare");
  bare.transform.SetPosition({0, 0, -1});
  RigidBody& shapeless = bare.AddComponent<RigidBody>();
  shapeless.SetUseGravity(false);
  RigidBody& crate = Crate("Crate", {0, 0, 1.5f});
  Steps(1);

  EXPECT_EQ(physics.AddExplosionForce(kForce, {0, 0, 0}, kRadius), 1u) << "only the crate";
  ExpectNear(crate.Velocity(), {0, 0, 5 * 0.75f}, "crate");
  for (RigidBody* body : {&carried, &sensor, &shapeless}) {
    EXPECT_EQ(body->Velocity(), glm::vec3(0)) << body->Owner().Name();
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0)) << body->Owner().Name();
  }
  // A push held back for the next step would not show in the velocities above, but it would move
  // the objects here.
  Steps(2);
  EXPECT_EQ(carried.Owner().transform.Position(), glm::vec3(-1, 0, 0));
  EXPECT_EQ(sensor.Owner().transform.Position(), glm::vec3(0, 1, 0));
}

TEST_F(ExplosionForceTest, WakesRestingBodiesAndPushesABodyOfSeveralCollidersOnce) {
  RigidBody& resting = Crate("Resting", {0, 0, -2});
  SceneObject& pair = world.CreateObject("Pair");
  pair.transform.SetPosition({0, 0, 3});
  RigidBody& compound = pair.AddComponent<RigidBody>();
  compound.SetUseGravity(false);
  compound.SetMass(kMass);
  // Static means that Box() gives the child no body of its own, so both colliders belong to the
  // body on Pair.
  Box("Left", {-0.6f, 0, 3}, Motion::Static, false, {1, 1, 1}, &pair);
  Box("Right", {0.6f, 0, 3}, Motion::Static, false, {1, 1, 1}, &pair);
  Steps(1);
  // Put to sleep by hand, then stepped and checked, so that the waking seen below is the work of
  // the blast.
  resting.Sleep();
  compound.Sleep();
  Steps(2);
  ASSERT_TRUE(resting.IsSleeping());
  ASSERT_TRUE(compound.IsSleeping());

  // One for each body, not one for each collider. Pushed once per collider, the pair would move at
  // 3.75 instead of 1.875.
  EXPECT_EQ(physics.AddExplosionForce(kForce, {0, 0, 0}, kRadius), 2u);
  EXPECT_FALSE(resting.IsSleeping());
  EXPECT_FALSE(compound.IsSleeping());
  // 1.5 and 2.5 from the near faces.
  ExpectNear(resting.Velocity(), {0, 0, -kForce * (1 - 1.5f / kRadius) / kMass}, "resting");
  ExpectNear(compound.Velocity(), {0, 0, kForce * (1 - 2.5f / kRadius) / kMass}, "both colliders, one push");
  Steps(1);
  EXPECT_LT(resting.Owner().transform.Position().z, -2);
  EXPECT_GT(pair.transform.Position().z, 3);
}

struct ModeCase {
  const char* name;
  ForceMode mode;
  float now;        // the speed at once, for a push of 7.5 on the 2 kg crate
  float afterStep;  // and after the next step
};

// Each crate's face is 1 from its blast, so the push is 10 x 0.75 = 7.5. Over a step of 0.02 a
// Force adds 7.5 / 2 x 0.02 = 0.075 and an Acceleration, which ignores the mass, 0.15.
TEST_F(ExplosionForceTest, AForceActsOverTheNextStepAndAnImpulseAtOnce) {
  const ModeCase cases[] = {
      {"Impulse", ForceMode::Impulse, 3.75f, 3.75f},
      {"Force", ForceMode::Force, 0, 7.5f / kMass * kStep},
      {"VelocityChange", ForceMode::VelocityChange, 7.5f, 7.5f},
      {"Acceleration", ForceMode::Acceleration, 0, 7.5f * kStep},
  };
  std::vector<RigidBody*> crates;
  for (std::size_t i = 0; i < std::size(cases); ++i)
    crates.push_back(&Crate(cases[i].name, {100.0f * static_cast<float>(i) + 1.5f, 0, 0}));
  Steps(1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(physics.AddExplosionForce(kForce, {100.0f * static_cast<float>(i), 0, 0}, kRadius, 0, cases[i].mode), 1u);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(crates[i]->Velocity().x, cases[i].now, 1e-5f) << cases[i].name;
  Steps(1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(crates[i]->Velocity().x, cases[i].afterStep, 1e-5f) << cases[i].name;
  // A force that was not cleared after its step would double the speed here.
  Steps(1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(crates[i]->Velocity().x, cases[i].afterStep, 1e-5f) << cases[i].name << ": one step only";
}

TEST_F(ExplosionForceTest, TheSceneIsBroughtInBeforeTheQuery) {
  // Made, moved and turned kinematic since the last step.
  RigidBody& fresh = Crate("Fresh", {1.5f, 0, 0});
  RigidBody& moved = Crate("Moved", {50, 0, 0});
  RigidBody& stopped = Crate("Stopped", {-1.5f, 0, 0});
  RigidBody& away = Crate("Away", {0, 0, 1.5f});
  Steps(1);
  RigidBody& late = Crate("Late", {0, 1.5f, 0});
  moved.Owner().transform.SetPosition({0, -1.5f, 0});
  away.Owner().transform.SetPosition({0, 0, 50});
  stopped.SetKinematic(true);
  // Counting from the state at the last step would give 3 as well (Fresh, Stopped and Away), so it
  // is the velocities below that tell the two apart.
  EXPECT_EQ(physics.AddExplosionForce(kForce, {0, 0, 0}, kRadius), 3u);
  for (RigidBody* body : {&fresh, &late, &moved})
    EXPECT_NEAR(glm::length(body->Velocity()), 3.75f, 1e-4f) << body->Owner().Name();
  EXPECT_EQ(stopped.Velocity(), glm::vec3(0));
  EXPECT_EQ(away.Velocity(), glm::vec3(0));
}

TEST_F(ExplosionForceTest, OneBodyCanBePushedOnItsOwn) {
  RigidBody& near = Crate("Near", {1.5f, 0, 0});
  RigidBody& other = Crate("Other", {-1.5f, 0, 0});
  RigidBody& far = Crate("Far", {10, 0, 0});
  RigidBody& carried = Crate("Carried", {0, 1.5f, 0}, Motion::Kinematic);
  // The result says whether the body was pushed. VelocityChange leaves out the mass, hence 7.5 and
  // not 3.75.
  EXPECT_TRUE(near.AddExplosionForce(kForce, {0, 0, 0}, kRadius, 0, ForceMode::VelocityChange));
  ExpectNear(near.Velocity(), {7.5f, 0, 0}, "near");
  EXPECT_EQ(other.Velocity(), glm::vec3(0)) << "only the body asked";
  EXPECT_FALSE(far.AddExplosionForce(kForce, {0, 0, 0}, kRadius));
  EXPECT_FALSE(carried.AddExplosionForce(kForce, {0, 0, 0}, kRadius));
  near.SetEnabled(false);
  EXPECT_FALSE(near.AddExplosionForce(kForce, {0, 0, 0}, kRadius)) << "out of the simulation";
  EXPECT_EQ(far.Velocity(), glm::vec3(0));
}

TEST_F(ExplosionForceTest, TheComponentPushesTheLooseBodiesAroundItEachTimeItsObjectBecomesActive) {
  RigidBody& near = Crate("Near", {0, 0, 2.5f});
  RigidBody& far = Crate("Far", {0, 0, 20});
  SceneObject& blast = world.CreateObject("Blast");
  // Inactive while it is set up: the push comes with activation, so the fields must hold their
  // values before that.
  blast.SetActive(false);
  blast.transform.SetPosition({0, 0, 0});
  ExplosionForce& push = blast.AddComponent<ExplosionForce>();
  push.speed = 10;
  push.radius = kRadius;
  push.upwardsModifier = 0;
  Steps(1);
  EXPECT_EQ(near.Velocity(), glm::vec3(0)) << "nothing while the blast is off";

  blast.SetActive(true);
  EXPECT_EQ(push.Pushed(), 1);
  // A change of velocity whatever the mass: 10 at the centre, the crate's face 2 from it of 4.
  ExpectNear(near.Velocity(), {0, 0, 5}, "near");
  EXPECT_EQ(far.Velocity(), glm::vec3(0));

  // Brought to rest first, or the second push would add to the first and give 10. No step has run,
  // so the distance is unchanged.
  near.SetVelocity({0, 0, 0});
  blast.SetActive(false);
  blast.SetActive(true);
  ExpectNear(near.Velocity(), {0, 0, 5}, "pushed again on the next activation");
}

TEST_F(ExplosionForceTest, ABlastKeptToSomeLayersLeavesTheBodiesOnOthersAlone) {
  RigidBody& debris = Crate("Debris", {0, 0, 2.5f});
  debris.Owner().GetComponent<BoxCollider>()->SetLayer(8);
  // As far from the blast as Debris but left on layer 0, so only the layer list can spare it.
  RigidBody& bomb = Crate("Bomb", {0, 0, -2.5f});
  SceneObject& blast = world.CreateObject("Blast");
  blast.SetActive(false);
  ExplosionForce& push = blast.AddComponent<ExplosionForce>();
  push.speed = 10;
  push.radius = kRadius;
  push.upwardsModifier = 0;
  push.layers = {3, 8};
  Steps(1);
  blast.SetActive(true);
  EXPECT_EQ(push.Pushed(), 1);
  ExpectNear(debris.Velocity(), {0, 0, 5}, "on layer 8");
  EXPECT_EQ(bomb.Velocity(), glm::vec3(0)) << "on layer 0";

  // Left empty, the blast reaches every layer.
  push.layers.clear();
  debris.SetVelocity({0, 0, 0});
  blast.SetActive(false);
  blast.SetActive(true);
  // Debris and Bomb. The count covers the latest activation alone; a running total would be 3.
  EXPECT_EQ(push.Pushed(), 2);
}

}  // namespace
}  // namespace rubble::test
