/*
 * Gives planes a destination, runs frames and compares where they are, which way they face and how
 * fast game time runs. The first moving frame of a flight halves the engine's time scale, which
 * outlasts the plane, so tests with several flights set it back to 1 where they measure it. In the
 * Attack 6 tests the bullet is sent off first, then the clone is activated, then the plane gets
 * its own destination.
 */
#include <gmock/gmock.h>

#include <glm/geometric.hpp>

#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"
#include "targeting/MousePosition.h"
#include "weapons/ObjLerp.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {
namespace {

using test::EngineTest;
using test::ExpectNear;

// Real time per frame. At half time scale a frame is 1/120 s of game time, and the durations below
// are worked out from that.
constexpr double kFrame = 1.0 / 60.0;

class PlaneLerpTest : public EngineTest {
protected:
  PlaneLerpTest() {
    targeting = &world.CreateObject("MousePosition").AddComponent<MousePosition>();
    exit = &world.CreateObject("Exit");
    exit->transform.SetPosition({100, 20, 200});
  }

  // A plane of the running scene, tilted so that a turn shows.
  PlaneLerp& Plane(glm::vec3 at, bool withBody = false) {
    SceneObject& object = world.CreateObject("Plane");
    object.transform.SetPositionAndRotation(at, EulerDegrees({0, 30, 0}));
    // Gravity starts off, so that finding it on later proves the plane switched it.
    if (withBody) object.AddComponent<RigidBody>().SetUseGravity(false);
    PlaneLerp& plane = object.AddComponent<PlaneLerp>();
    plane.mousePosition = targeting;
    plane.planeDestination2 = &exit->transform;
    return plane;
  }
  // Attack 6's template: an inactive plane with its bullet as a child, one unit below it.
  SceneObject& PlaneTemplate(glm::vec3 at) {
    SceneObject& root = world.CreateTemplateObject("PlaneAttack6");
    root.transform.SetPosition(at);
    root.SetActive(false);
    SceneObject& shot = world.CreateTemplateObject("Bullet", &root);
    shot.transform.SetLocalPosition({0, -1, 0});
    ObjLerp& bullet = shot.AddComponent<ObjLerp>();
    bullet.mousePosition = targeting;
    bullet.lerpSpeed = 3;
    PlaneLerp& plane = root.AddComponent<PlaneLerp>();
    plane.isPlane = true;
    // Points at the template's own child. A clone must end up with its own bullet here, or
    // releasing it would move the template's.
    plane.bullet = &bullet;
    plane.mousePosition = targeting;
    plane.planeDestination2 = &exit->transform;
    return root;
  }
  double Now() { return engine.Clock().ElapsedTime(); }

  MousePosition* targeting = nullptr;
  SceneObject* exit = nullptr;
};

TEST_F(PlaneLerpTest, FliesAtLerpSpeedTimesFiveUnitsASecondOfGameTimeWithoutTurning) {
  struct SpeedCase {
    float lerpSpeed;
    float unitsPerSecond;
  };
  for (const SpeedCase c : {SpeedCase{10, 50}, SpeedCase{2, 10}}) {
    SCOPED_TRACE(c.lerpSpeed);
    // The case before left the clock at half speed.
    engine.Clock().SetTimeScale(1);
    PlaneLerp& plane = Plane({0, 5, 0});
    plane.lerpSpeed = c.lerpSpeed;
    const glm::quat heading = plane.OwnerTransform().Rotation();
    plane.SetDestinationToPoint({1000, 5, 0});
    const double start = Now();

    Frames(40, kFrame);  // the first at full speed, the rest in slow motion
    // Uses the clock and not the frame count: one frame of 1/60 s and 39 of 1/120 s make about
    // 0.342 s, or 17.1 units at 50 a second. The destination is too far to be reached.
    const float flown = c.unitsPerSecond * static_cast<float>(Now() - start);
    ExpectNear(plane.OwnerTransform().Position(), {flown, 5, 0}, 1e-3f);
    EXPECT_EQ(engine.Clock().TimeScale(), 0.5f);
    const glm::quat turned = plane.OwnerTransform().Rotation();
    EXPECT_NEAR(glm::dot(turned, heading), 1, 1e-6f);
  }
}

TEST_F(PlaneLerpTest, StopsExactlyAtItsDestinationAndStaysThere) {
  PlaneLerp& plane = Plane({0, 0, 0});
  // About 5.3 units away and no whole number of steps, so exact equality below holds only if the
  // last step ends on the point instead of passing it.
  const glm::vec3 destination{3.3f, 4.1f, -0.7f};
  plane.SetDestinationToPoint(destination);
  Frames(40, kFrame);
  EXPECT_EQ(plane.OwnerTransform().Position(), destination);
  EXPECT_TRUE(plane.canLerp) << "arriving does not end the flight";
}

TEST_F(PlaneLerpTest, OnlyWhatIsNoPlaneGetsItsGravitySwitchedOn) {
  struct GravityCase {
    const char* name;
    bool isPlane;
    bool withBody;
    // Read only where there is a body.
    bool gravityAfter;
  };
  const GravityCase cases[] = {
      {"a plane", true, true, false},
      {"something else with a body", false, true, true},
      {"something else without one", false, false, false},
  };
  for (const GravityCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Clock().SetTimeScale(1);
    PlaneLerp& plane = Plane({0, 0, 0}, c.withBody);
    plane.isPlane = c.isPlane;
    plane.SetDestinationToPoint({0, 0, 10});
    Frames(1, kFrame);
    if (c.withBody) {
      EXPECT_EQ(plane.Owner().GetComponent<RigidBody>()->UseGravity(), c.gravityAfter);
    }
    // Time slows in all three cases, and a missing body must neither prevent that nor log an
    // error.
    EXPECT_EQ(engine.Clock().TimeScale(), 0.5f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PlaneLerpTest, Attack6RunReleasesTheBulletWaitsAtTheHitThenTurnsToTheExitAfterOneSecond) {
  SceneObject& original = PlaneTemplate({0, 20, -40});
  const glm::vec3 hit{0, 20, -20};  // 0.4 s of flight away
  SceneObject& clone = world.Clone(original, {0, 20, -40}, {1, 0, 0, 0});
  PlaneLerp& plane = *clone.GetComponent<PlaneLerp>();

  plane.SetBulletDestination(hit);
  ObjLerp& bullet = *plane.bullet;
  EXPECT_EQ(bullet.Owner().GetPlacement(), Placement::Scene) << "the clone's own bullet, not the template's";
  // Released from its parent, but left at its world position: one unit below the plane, at y 19.
  EXPECT_EQ(bullet.OwnerTransform().Parent(), nullptr);
  ExpectNear(bullet.OwnerTransform().Position(), {0, 19, -40}, 1e-3f);

  clone.SetActive(true);
  plane.SetPlaneDestinationToPoint(hit);
  const double start = Now();
  // The loop below ends at the first frame that shows a turn, or after 3 s if none comes.
  const glm::quat heading = clone.transform.Rotation();
  while (glm::dot(clone.transform.Rotation(), heading) > 0.9999f && Now() - start < 3) Frames(1, kFrame);
  // The tolerance is one slow-motion frame. The turn is complete within a single frame, and that
  // frame does not move the plane yet, which is why the position can still equal the hit point
  // exactly.
  EXPECT_NEAR(Now() - start, 1.0, 1.0 / 120);
  EXPECT_EQ(clone.transform.Position(), hit) << "a near hit is reached before the turn and waited at";
  ExpectNear(clone.transform.Forward(), glm::normalize(exit->transform.Position() - hit), 1e-4f);

  // 600 frames are 5 s of game time; the exit is about 242 units away, or 4.8 s at 50 units a
  // second.
  Frames(600, kFrame);
  EXPECT_EQ(clone.transform.Position(), exit->transform.Position());
  EXPECT_GT(bullet.OwnerTransform().Position().z, -20.5f) << "the bullet closed on the hit point meanwhile";
}

TEST_F(PlaneLerpTest, TheBulletTakesTheBlankAreaRequestAndFliesOnWithoutThePlane) {
  SceneObject& clone = world.Clone(PlaneTemplate({0, 20, -40}), {0, 20, -40}, {1, 0, 0, 0});
  PlaneLerp& plane = *clone.GetComponent<PlaneLerp>();
  const glm::vec3 hit{6, 20, -30};  // reached well before the turn
  // A request for one bullet: sending off the attack clears it and moves the bullet's target, but
  // not the plane's, by 9 units toward -x, from 6 to -3.
  targeting->attack6BlankArea = true;

  plane.SetBulletDestination(hit);
  clone.SetActive(true);
  plane.SetPlaneDestinationToPoint(hit);
  EXPECT_FALSE(targeting->attack6BlankArea);
  // Taken before the clone is destroyed, because the plane's own field cannot be read afterwards.
  Ref<ObjLerp> bullet = plane.bullet;

  // About 0.51 s of game time: the plane has covered its 11.7 units and the turn at 1 s is still
  // to come.
  Frames(60, kFrame);
  EXPECT_EQ(clone.transform.Position(), hit) << "the plane flies to the unshifted point";
  world.Destroy(clone);
  // Measured after the plane is gone, so the progress checked below is made by the bullet alone.
  const glm::vec3 before = bullet->OwnerTransform().Position();
  Frames(600, kFrame);
  ASSERT_TRUE(bullet) << "the bullet outlives the plane";
  const glm::vec3 after = bullet->OwnerTransform().Position();
  const glm::vec3 shifted{-3, 20, -30};
  EXPECT_LT(glm::length(after - shifted), glm::length(before - shifted));
  ExpectNear(after, shifted, 0.05f);
}

TEST_F(PlaneLerpTest, AStoppedPlaneStillTurnsButStaysWhereItIs) {
  PlaneLerp& plane = Plane({0, 20, 0});
  // Far enough that the plane is still under way when it is stopped.
  plane.SetPlaneDestinationToPoint({0, 20, -500});
  Frames(30, kFrame);
  plane.canLerp = false;  // what an impact does
  const glm::vec3 stoppedAt = plane.OwnerTransform().Position();

  // Two more seconds of game time, well past the moment of the turn, which must come although the
  // flight has ended.
  Frames(240, kFrame);
  EXPECT_EQ(plane.OwnerTransform().Position(), stoppedAt);
  ExpectNear(plane.OwnerTransform().Forward(), glm::normalize(exit->transform.Position() - stoppedAt), 1e-4f);
}

TEST_F(PlaneLerpTest, TheStraightFlightsGoToTheTransformTheAttack4FamilyLeft) {
  struct StraightCase {
    const char* name;
    // A member pointer, so that the three calls go through the same steps.
    void (PlaneLerp::*operation)();
    bool flies;
    bool slowsDown;  // the first-moving-frame work is done again
  };
  const StraightCase cases[] = {
      {"SetPlaneStraight", &PlaneLerp::SetPlaneStraight, true, false},
      {"SetPlaneDestinationToPointMYYYY", &PlaneLerp::SetPlaneDestinationToPointMYYYY, true, true},
      {"SetDestinationForStraightPlane", &PlaneLerp::SetDestinationForStraightPlane, false, false},
  };
  SceneObject& marker = world.CreateObject("Marker");
  marker.transform.SetPosition({0, 0, 5});
  for (const StraightCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneLerp& plane = Plane({0, 0, 0});
    plane.SetDestinationToPointAttack42(marker.transform, {9, 9, 9});
    Frames(1, kFrame);
    // With the flight switched off, movement after this point is the operation's doing. Setting
    // the time scale to 1 does the same for the slowdown, whatever the frame before did to it.
    plane.canLerp = false;
    engine.Clock().SetTimeScale(1);

    (plane.*c.operation)();
    Frames(30, kFrame);
    EXPECT_EQ(plane.OwnerTransform().Position(), c.flies ? marker.transform.Position() : glm::vec3(0, 0, 0));
    EXPECT_EQ(engine.Clock().TimeScale(), c.slowsDown ? 0.5f : 1.0f);
  }

  // The call moves the marker itself to the given point in both rounds; the plane follows it there
  // only when hasSecondDestination is set.
  for (bool second : {false, true}) {
    SCOPED_TRACE(second ? "hasSecondDestination" : "no hasSecondDestination");
    PlaneLerp& plane = Plane({0, 0, 0});
    plane.hasSecondDestination = second;
    plane.SetDestinationToPointAttack4(marker.transform, {0, 0, -4});
    Frames(30, kFrame);
    EXPECT_EQ(marker.transform.Position(), glm::vec3(0, 0, -4));
    EXPECT_EQ(plane.OwnerTransform().Position(), second ? glm::vec3(0, 0, -4) : glm::vec3(0, 0, 0));
  }
}

}  // namespace
}  // namespace rubble::game
