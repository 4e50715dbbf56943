/*
 * Drives a vehicle with two on-screen sticks and checks its velocity, heading, gun and shots, then
 * checks a camera that follows a target. The fixture wires sticks, gun, muzzle and bullet template
 * into Movement while the vehicle is inactive, then activates it. Tests push a stick by calling
 * its drag handlers, advance frames of one physics step each, and read the results from the body,
 * the transforms and the root objects named Shot. A stick stays pushed until it is let go, so each
 * case releases what it pushed.
 */
#include "weapons/Movement.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/PointerInput.h"
#include "platform/physics/SphereCollider.h"
#include "support/UiFixture.h"
#include "support/VectorExpect.h"
#include "weapons/CameraFollow.h"
#include "weapons/RegisteredField.h"

namespace rubble::game {
namespace {

using test::ExpectNear;

constexpr double kStep = 0.02;  // every frame is one physics step
// Light enough for a clear speed: a force of 1000 over one step gives 1000 x 0.02 / 0.5 = 40 units
// per second.
constexpr float kBulletMass = 0.5f;
// The sticks: 200 pixels across with a reach of 50, centred at these points.
constexpr glm::vec2 kMoveCentre{200, 500};
constexpr glm::vec2 kAimCentre{1000, 500};

// The horizontal unit direction of a heading: 0 is +z, 90 is +x and -90 is -x.
glm::vec3 Flat(float yawDegrees) {
  const float yaw = glm::radians(yawDegrees);
  return {std::sin(yaw), 0, std::cos(yaw)};
}

// A vehicle 5 units up in the air with a gun, a muzzle turned on the gun, the two sticks and a
// bullet template.
class MovementTest : public test::UiTest {
protected:
  MovementTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    moveJoy = &Stick("Move", canvas, kMoveCentre);
    aimJoy = &Stick("Aim", canvas, kAimCentre);

    shot = &world.CreateTemplateObject("Shot");
    shot->AddComponent<RigidBody>().SetMass(kBulletMass);
    // Without gravity a shot's velocity comes from the push alone and can be compared exactly.
    shot->GetComponent<RigidBody>()->SetUseGravity(false);
    shot->AddComponent<SphereCollider>();

    SceneObject& vehicle = world.CreateObject("Vehicle");
    // Inactive while it is assembled, so Movement doesn't run before its fields are set.
    vehicle.SetActive(false);
    vehicle.transform.SetPositionAndRotation({0, 5, 0}, EulerDegrees({0, 30, 0}));
    vehicle.AddComponent<RigidBody>();
    gun = &world.CreateObject("Gun", &vehicle);
    muzzle = &world.CreateObject("Muzzle", gun);
    muzzle->transform.SetLocalPosition({0, 0, 2});
    muzzle->transform.SetLocalRotation(EulerDegrees({0, 20, 0}));
    movement = &vehicle.AddComponent<Movement>();
    movement->moveJoy = moveJoy;
    movement->rotateJoy = aimJoy;
    movement->Gun = gun->transform;
    movement->bulletSpawn = muzzle->transform;
    movement->bulletPrefab = shot->GetComponent<RigidBody>();
    movement->speed = 6;
    vehicle.SetActive(true);
    Steps(1);
  }

  Joystick& Stick(const std::string& name, SceneObject& canvas, glm::vec2 centre) {
    SceneObject& base = MakeBox(name, canvas, centre - glm::vec2(100, 100), {200, 200});
    Joystick& stick = base.AddComponent<Joystick>();
    stick.radius = 50;
    return stick;
  }
  // Pushes `stick` to (x, y) of its reach, or lets it go.
  static void Push(Joystick& stick, glm::vec2 centre, glm::vec2 to) {
    // Screen y grows downward while the stick's y grows upward, hence the sign change. Pushing the
    // driving stick to (0, 0.5) puts the pointer at (200, 475). The factor 50 must match the
    // radius set in Stick.
    stick.OnDragStart(PointerEvent{centre + glm::vec2(to.x, -to.y) * 50.0f});
  }
  static void Let(Joystick& stick) { stick.OnDragEnd(PointerEvent{}); }

  void Steps(int count) { Frames(count, kStep); }
  // Finds bullets by name among the root objects, so it relies on clones keeping the template's
  // name and having no parent. The list is a copy, which lets a caller destroy the bullets while
  // going through it.
  std::vector<SceneObject*> Shots() const {
    std::vector<SceneObject*> found;
    for (SceneObject* root : world.Roots())
      if (root->Name() == "Shot") found.push_back(root);
    return found;
  }
  RigidBody& Body() const { return *movement->Owner().GetComponent<RigidBody>(); }
  // Gives the live field, so copy the value when it has to outlast later shots.
  float& Delay() const { return test::RegisteredField<float>(*movement, "delay"); }

  Joystick* moveJoy = nullptr;
  Joystick* aimJoy = nullptr;
  SceneObject* shot = nullptr;
  SceneObject* gun = nullptr;
  SceneObject* muzzle = nullptr;
  Movement* movement = nullptr;
};

TEST_F(MovementTest, TheDrivingStickSetsTheGroundVelocityHoldsItUpAndTurnsTheVehicle) {
  const struct {
    const char* name;
    bool pushed;
    glm::vec2 stick;
    glm::vec3 velocity;  // horizontal
    float yaw;           // the heading after a second
  } cases[] = {
      {"centred: still, heading kept", false, {0, 0}, {0, 0, 0}, 30},
      {"full right", true, {1, 0}, {6, 0, 0}, 90},
      {"half up", true, {0, 0.5f}, {0, 0, 3}, 0},
      {"full down-left", true, {-0.6f, -0.8f}, {-3.6f, 0, -4.8f}, -143.13f},
  };
  // The cases share one vehicle, so place, heading and velocity are reset each time. For the last
  // one the stick (-0.6, -0.8) has length 1; times the speed of 6 it gives -3.6 and -4.8, and its
  // direction is the heading -143.13.
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    Transform& vehicle = movement->OwnerTransform();
    vehicle.SetPositionAndRotation({0, 5, 0}, EulerDegrees({0, 30, 0}));
    // A sideways and falling start, so the centred case shows that the old motion is wiped out and
    // not merely absent.
    Body().SetVelocity({2, -8, 2});
    if (each.pushed) Push(*moveJoy, kMoveCentre, each.stick);
    for (int step = 0; step < 50; ++step) {
      Steps(1);
      const glm::vec3 velocity = Body().Velocity();
      ASSERT_NEAR(velocity.x, each.velocity.x, 1e-4f);
      ASSERT_NEAR(velocity.z, each.velocity.z, 1e-4f);
      // Only the gravity of the one step since Movement set it to 0.
      ASSERT_LE(std::abs(velocity.y), 9.81f * kStep + 1e-3f);
    }
    // One step of gravity leaves at most about 0.196 units per second; over 50 steps of 0.02 s
    // that is a drop of about 0.2, which stays above the limit.
    EXPECT_GT(vehicle.Position().y, 4.7f) << "it does not fall while Movement runs";
    ExpectNear(vehicle.Forward(), Flat(each.yaw), 1e-3f);
    if (each.pushed) {
      Let(*moveJoy);
    } else {
      EXPECT_NEAR(std::abs(glm::dot(vehicle.Rotation(), EulerDegrees({0, 30, 0}))), 1, 1e-6f);
    }
  }
  EXPECT_TRUE(Shots().empty()) << "the aiming stick was never held";
}

// At half a second over two seconds, shots fall at about 0, 0.5, 1 and 1.5 s; a fifth may land on
// the end through rounding, hence the range of 4 to 5.
TEST_F(MovementTest, HoldingTheAimingStickTurnsTheGunAndFiresEveryAttckRate) {
  const struct {
    const char* name;
    float attck_rate;
    double seconds;  // held
    std::size_t lowest, highest;
  } cases[] = {
      {"half a second, for two seconds", 0.5f, 2, 4, 5},
      {"no rate: every step", 0, 10 * kStep, 10, 10},
      {"a rate longer than the hold: the first shot only", 1, 0.9, 1, 1},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    movement->attck_rate = each.attck_rate;
    Push(*aimJoy, kAimCentre, {-1, 0});
    // Rounded, because the division can come out just below a whole number and a plain cast would
    // lose a step.
    Steps(static_cast<int>(std::lround(each.seconds / kStep)));
    Let(*aimJoy);
    const std::size_t fired = Shots().size();
    EXPECT_GE(fired, each.lowest);
    EXPECT_LE(fired, each.highest);
    ExpectNear(gun->transform.Forward(), Flat(-90), 1e-3f);
    for (SceneObject* bullet : Shots()) world.Destroy(*bullet);
    // 60 steps are 1.2 s, more than the longest rate of 1 s, so the next case also starts with no
    // delay left over.
    Steps(60);  // past any delay
    EXPECT_TRUE(Shots().empty()) << "no shot once let go";
  }
}

TEST_F(MovementTest, AShotAfterAReleaseWaitsForTheDelayAndFrozenTimeFiresNothing) {
  movement->attck_rate = 0.5f;
  Push(*aimJoy, kAimCentre, {0, 1});
  Steps(1);
  ASSERT_EQ(Shots().size(), 1u);
  // Copied now, since the next shot sets the field again. It holds the game time at which firing
  // is allowed again, not a remaining duration.
  const float delay = Delay();
  EXPECT_NEAR(delay, engine.Clock().ElapsedTime() + 0.5, 1e-5);
  Let(*aimJoy);
  Steps(5);
  Push(*aimJoy, kAimCentre, {0, 1});
  // Goes on only while the next step would still end before the delay, so each step in the loop
  // must pass without a shot.
  while (engine.Clock().ElapsedTime() + kStep <= delay - 1e-6) {
    Steps(1);
    ASSERT_EQ(Shots().size(), 1u) << "pressed again within attck_rate, at " << engine.Clock().ElapsedTime();
  }
  // Two steps leave room for rounding at the boundary, yet are far too few for a third shot.
  Steps(2);
  EXPECT_EQ(Shots().size(), 2u) << "once the delay has passed";

  // Frames still run at time scale 0, but game time and physics steps don't advance, so a held
  // stick neither fires nor turns the gun.
  engine.Clock().SetTimeScale(0);
  const glm::quat gunTurn = gun->transform.Rotation();
  Push(*aimJoy, kAimCentre, {1, 0});
  Steps(100);
  EXPECT_EQ(Shots().size(), 2u) << "game time stands still";
  EXPECT_EQ(gun->transform.Rotation(), gunTurn) << "no physics step turns the gun";
}

TEST_F(MovementTest, TheBulletLeavesTheMuzzleWithItsLocalRotationPushedAlongItsWorldForward) {
  gun->transform.SetRotation(EulerDegrees({0, 90, 0}));
  const glm::vec3 muzzleAt = muzzle->transform.Position();
  const glm::vec3 forward = muzzle->transform.Forward();
  // The gun's 90 degrees plus the muzzle's 20.
  ExpectNear(forward, Flat(110), 1e-5f);
  Push(*aimJoy, kAimCentre, {1, 0});  // already pointing there: the gun stays
  Steps(1);
  ASSERT_EQ(Shots().size(), 1u);
  const SceneObject& bullet = *Shots()[0];
  EXPECT_NEAR(std::abs(glm::dot(bullet.transform.Rotation(), EulerDegrees({0, 20, 0}))), 1, 1e-5f)
      << "the muzzle's rotation on the gun, not in the world";
  // 1000 as a force over one step.
  const glm::vec3 velocity = forward * (1000 * static_cast<float>(kStep) / kBulletMass);
  ExpectNear(bullet.GetComponent<RigidBody>()->Velocity(), velocity, 1e-3f);
  // The bullet has already moved for one step: 40 units per second x 0.02 s puts it 0.8 ahead of
  // the muzzle.
  ExpectNear(bullet.transform.Position(), muzzleAt + velocity * static_cast<float>(kStep), 1e-3f);
}

TEST_F(MovementTest, AMissingPartFailsTheStepAndSkipsTheRest) {
  // Removes only the body; the vehicle, the gun and Movement remain.
  world.Destroy(Body());
  Steps(1);
  Push(*aimJoy, kAimCentre, {-1, 0});
  Steps(1);
  EXPECT_GE(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(Shots().empty());
  // 30 degrees is the heading the gun inherits from the vehicle; the stick asked for -90.
  EXPECT_NEAR(std::abs(glm::dot(gun->transform.Forward(), Flat(30))), 1, 1e-5f) << "the gun is not turned";
}

class CameraFollowTest : public test::EngineTest {};

TEST_F(CameraFollowTest, ItClosesATenthOfTheGapEachStepAndSettlesAtZOffsetAtItsOwnHeight) {
  const struct {
    float ZOffset;
    glm::vec3 start, target, firstStep;
  } cases[] = {
      {-10, {0, 12, 0}, {4, 0, 6}, {0.4f, 12, -0.4f}},
      {-14, {-5, 3, 20}, {0, 1, 14}, {-4.5f, 3, 18}},
  };
  for (const auto& each : cases) {
    SceneObject& target = world.CreateObject("Target");
    target.transform.SetPosition(each.target);
    SceneObject& camera = world.CreateObject("Camera");
    camera.transform.SetPosition(each.start);
    CameraFollow& follow = camera.AddComponent<CameraFollow>();
    follow.target = target.transform;
    follow.ZOffset = each.ZOffset;
    Frames(1, kStep);
    ExpectNear(camera.transform.Position(), each.firstStep, 1e-4f, "one step");
    // After 200 more steps the gap has shrunk by 0.9 to the power 200, far below the tolerance.
    Frames(200, kStep);
    ExpectNear(camera.transform.Position(), {each.target.x, each.start.y, each.target.z + each.ZOffset}, 1e-3f,
               "settled");
    world.Destroy(camera);
    world.Destroy(target);
  }
}

}  // namespace
}  // namespace rubble::game
