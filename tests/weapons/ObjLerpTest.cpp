#include <string>

#include <gmock/gmock.h>

#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"
#include "targeting/MousePosition.h"
#include "weapons/ObjLerp.h"

namespace rubble::game {
namespace {

using test::EngineTest;
using test::ExpectNear;

constexpr double kFrame = 1.0 / 60.0;

// A projectile at the origin with its mover, and the targeting behaviour it consults.
class ObjLerpTest : public EngineTest {
protected:
  ObjLerpTest() {
    targeting = &world.CreateObject("MousePosition").AddComponent<MousePosition>();
    projectile = &world.CreateObject("Rocket");
    mover = &projectile->AddComponent<ObjLerp>();
    mover->mousePosition = targeting;
  }

  glm::vec3 Position() const { return projectile->transform.Position(); }
  float TimeScale() { return engine.Clock().TimeScale(); }

  MousePosition* targeting = nullptr;
  SceneObject* projectile = nullptr;
  ObjLerp* mover = nullptr;
};

struct FractionCase {
  const char* name;
  float lerpSpeed;
  float firstFraction;  // of the way, in the first frame (time scale 1)
  float secondFraction;  // in the second frame (time scale 0.5 from then on)
};

TEST_F(ObjLerpTest, EachFrameCoversFrameTimeTimesLerpSpeedOfTheRemainingWayAtMostAll) {
  const FractionCase cases[] = {
      {"the usual rocket", 10, 10.0f / 60, 5.0f / 60},
      {"fast enough to land in one frame", 60, 1, 0.5f},
      {"faster still, clamped to all", 500, 1, 1},
      {"standing still", 0, 0, 0},
      {"backwards, clamped to nothing", -20, 0, 0},
  };
  const glm::vec3 destination{12, -6, 30};
  for (const FractionCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Clock().SetTimeScale(1);
    projectile->transform.SetPosition({0, 0, 0});
    mover->lerpSpeed = c.lerpSpeed;
    mover->SetDestinationToPointNEW(destination, {99, 99, 99});

    Frames(1, kFrame);
    const glm::vec3 first = destination * c.firstFraction;
    ExpectNear(Position(), first);
    Frames(1, kFrame);
    ExpectNear(Position(), first + (destination - first) * c.secondFraction);
    EXPECT_TRUE(mover->canLerp) << "it never stops by itself, not even on arrival";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a projectile without a rigid body is fine";
}

TEST_F(ObjLerpTest, TheFirstMovingFrameSwitchesGravityOnAndSlowsTheGameToHalfSpeed) {
  RigidBody& body = projectile->AddComponent<RigidBody>();
  body.SetUseGravity(false);
  mover->rb = &body;
  Frames(3, kFrame);
  EXPECT_FALSE(body.UseGravity()) << "nothing happens before a destination is given";
  EXPECT_EQ(TimeScale(), 1);

  mover->SetDestinationToPointNEW({0, 0, 50}, {0, 0, 50});
  Frames(1, kFrame);
  EXPECT_TRUE(body.UseGravity());
  EXPECT_EQ(TimeScale(), 0.5f);

  // Each new destination does it once more; going lower does not.
  engine.Clock().SetTimeScale(1);
  Frames(1, kFrame);
  EXPECT_EQ(TimeScale(), 1) << "only once per destination";
  mover->SetDestinationDown();
  Frames(1, kFrame);
  EXPECT_EQ(TimeScale(), 1);
  mover->SetDestinationToPointNEW({0, 0, 60}, {0, 0, 60});
  Frames(1, kFrame);
  EXPECT_EQ(TimeScale(), 0.5f);
}

TEST_F(ObjLerpTest, ALaunchIntoAPausedGameStartsTheSlowMotion) {
  engine.Clock().SetTimeScale(0);
  mover->lerpSpeed = 6;
  mover->SetDestinationToPointNEW({10, 0, 0}, {10, 0, 0});

  Frames(1, kFrame);
  EXPECT_EQ(TimeScale(), 0.5f);
  ExpectNear(Position(), {0, 0, 0});  // the paused frame itself covers no time
  Frames(1, kFrame);
  ExpectNear(Position(), {10 * 6 * 0.5f / 60, 0, 0});
}

TEST_F(ObjLerpTest, DownLerpSinksStraightDownWhateverTheDestination) {
  projectile->transform.SetPosition({4, 20, -2});
  mover->downLerp = true;
  mover->lerpSpeed = 6;
  mover->SetDestinationToPointNEW({50, 50, 50}, {50, 50, 50});

  Frames(1, kFrame);  // f = 0.1 of 10 units
  ExpectNear(Position(), {4, 19, -2});
  Frames(10, kFrame);  // f = 0.05 each at half speed
  ExpectNear(Position(), {4, 14, -2});
}

TEST_F(ObjLerpTest, SetDestinationDownLowersTheDestinationOnlyWhenAskedTo) {
  mover->lerpSpeed = 1000;  // lands in one frame, even at half speed
  for (bool lower : {false, true}) {
    SCOPED_TRACE(lower ? "hasDownDestionation" : "no hasDownDestionation");
    mover->hasDownDestionation = lower;
    mover->SetDestinationToPointNEW({3, 5, 7}, {3, 5, 7});
    mover->canLerp = false;
    projectile->transform.SetPosition({0, 0, 0});

    mover->SetDestinationDown();
    Frames(1, kFrame);
    ExpectNear(Position(), lower ? glm::vec3(3, -95, 7) : glm::vec3(3, 5, 7));
  }
}

TEST_F(ObjLerpTest, TheAttack4FamilyTakesItsDestinationFromTheTransformGiven) {
  SceneObject& hit = world.CreateObject("House");
  mover->lerpSpeed = 1000;

  // Attack 4: the object that was hit is moved to the hit point, and the rocket goes there.
  hit.transform.SetPosition({8, 0, 8});
  mover->SetDestinationToPointAttack4(hit.transform, {2, 3, 4});
  Frames(1, kFrame);
  ExpectNear(hit.transform.Position(), {2, 3, 4});
  ExpectNear(Position(), {2, 3, 4});

  // Two: where the transform is now; the point is not used and the transform stays put.
  hit.transform.SetPosition({6, 6, 6});
  mover->SetDestinationToPointAttack4Two(hit.transform, {0, 0, 0});
  Frames(1, kFrame);
  ExpectNear(hit.transform.Position(), {6, 6, 6});
  ExpectNear(Position(), {6, 6, 6});

  // 42: switches movement on toward the destination it already had.
  mover->canLerp = false;
  projectile->transform.SetPosition({0, 0, 0});
  mover->SetDestinationToPointAttack42(hit.transform, {9, 9, 9});
  Frames(1, kFrame);
  ExpectNear(Position(), {6, 6, 6});
}

struct BlankAreaCase {
  const char* name;
  void (*aim)(ObjLerp&, glm::vec3, Transform&);
  glm::vec3 shifted;  // where the point (5, 30, 9) goes while the request is on
};

TEST_F(ObjLerpTest, TheBlankAreaRequestShiftsOneDestinationAndIsConsumed) {
  const BlankAreaCase cases[] = {
      {"SetDestinationToPoint", [](ObjLerp& m, glm::vec3 t, Transform&) { m.SetDestinationToPoint(t); }, {-3, 30, 9}},
      {"SetDestinationToPointMy", [](ObjLerp& m, glm::vec3 t, Transform&) { m.SetDestinationToPointMy(t); },
       {-3, 10, 9}},
      {"SetDestinationToExactPointPositionOnly",
       [](ObjLerp& m, glm::vec3 t, Transform& tr) { m.SetDestinationToExactPointPositionOnly(t, tr); }, {5, 30, 9}},
  };
  const glm::vec3 point{5, 30, 9};
  mover->lerpSpeed = 1000;
  for (const BlankAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    targeting->attack6BlankArea = true;
    c.aim(*mover, point, projectile->transform);
    EXPECT_FALSE(targeting->attack6BlankArea);
    Frames(1, kFrame);
    ExpectNear(Position(), c.shifted);

    c.aim(*mover, point, projectile->transform);  // the next call is not shifted
    Frames(1, kFrame);
    ExpectNear(Position(), point);
  }

  // Without the targeting behaviour they fail before anything changes.
  mover->mousePosition = nullptr;
  mover->canLerp = false;
  for (const BlankAreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.aim(*mover, {0, 0, 0}, projectile->transform), MissingReferenceError);
    EXPECT_FALSE(mover->canLerp);
  }
}

TEST_F(ObjLerpTest, SetDestinationToPointMyStopsTheFlight038SecondsOfGameTimeLater) {
  mover->lerpSpeed = 1;
  mover->SetDestinationToPointMy({0, -1000, 0});
  const double launchedAt = engine.Clock().ElapsedTime();
  // A later destination does not cancel the stop.
  Frames(10, kFrame);
  mover->SetDestinationToPointNEW({0, -2000, 0}, {});

  while (mover->canLerp && engine.Clock().ElapsedTime() - launchedAt < 2) Frames(1, kFrame);
  EXPECT_FALSE(mover->canLerp);
  // At half speed a frame covers 1/120 s of game time.
  EXPECT_NEAR(engine.Clock().ElapsedTime() - launchedAt, 0.38, 1.0 / 120);

  const glm::vec3 stoppedAt = Position();
  Frames(30, kFrame);
  ExpectNear(Position(), stoppedAt);
}

}  // namespace
}  // namespace rubble::game
