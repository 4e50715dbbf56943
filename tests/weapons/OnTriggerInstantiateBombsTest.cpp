/*
 * Sends detector contacts to the bombing behaviour, runs frames of fixed length, and checks when,
 * where and how many bombs appear. The fixture wires plane, template and targeting together. Enter
 * delivers a contact by hand, the frames let the stick run, and Bombs and Yeahs read the outcome
 * back from the scene roots and the log. Times are game time from the engine clock, measured from
 * the contact. One test lets real physics steps produce the contact instead.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/CallbackBoundary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTest.h"
#include "support/VectorExpect.h"
#include "targeting/MousePosition.h"
#include "weapons/OnTriggerInstantiateBombs.h"
#include "weapons/PlaneTravel.h"
#include "weapons/RegisteredField.h"

namespace rubble::game {
namespace {

using test::Motion;
using test::PhysicsTest;
using test::ExpectNear;
using test::RegisteredField;
using ::testing::ElementsAreArray;

// Exact in binary, so that game time lands on the half seconds.
constexpr double kFrame = 1.0 / 64;
// Differs from the plane's half turn about y: the two quaternions have a dot product of 0, so a
// bomb that took the plane's rotation would fail the check.
const glm::quat kBombTurn = EulerDegrees({0, 0, 90});

// A bomber flying toward -z at 45 units a second, an inactive bomb template, the targeting
// behaviour with bombing allowed, and a marker tagged "planeDetector".
class OnTriggerInstantiateBombsTest : public PhysicsTest {
protected:
  OnTriggerInstantiateBombsTest() {
    targeting = &world.CreateObject("MousePosition").AddComponent<MousePosition>();
    targeting->canThrowBombs = true;
    bombTemplate = &world.CreateTemplateObject("Bomb");
    bombTemplate->transform.SetRotation(kBombTurn);
    bombTemplate->SetActive(false);

    plane = &world.CreateObject("Bomber");
    plane->transform.SetPositionAndRotation({5, 40, 100}, EulerDegrees({0, 180, 0}));
    plane->AddComponent<PlaneTravel>();
    drops = &plane->AddComponent<OnTriggerInstantiateBombs>();
    drops->bomb = bombTemplate;
    drops->mousePosition = targeting;

    detector = &Marker("Detector", "planeDetector");
    // Gives the new components one frame before a test body sends the first contact.
    Frames(1, kFrame);
  }

  SceneObject& Marker(const std::string& name, const std::string& tag) {
    SceneObject& made = world.CreateObject(name);
    made.SetTag(tag);
    made.AddComponent<BoxCollider>().SetTrigger(true);
    return made;
  }
  // The plane's trigger meets `marker`, through the boundary the engine calls the hook through.
  void Enter(SceneObject& marker) {
    RunGuarded(*drops, "OnTriggerEnter", [&] { drops->OnTriggerEnter(*marker.GetComponent<BoxCollider>()); });
  }
  // The template is also named "Bomb", but it is not among the scene roots, so the list is empty
  // until something is dropped. New bombs come last, and the timing test relies on that order.
  std::vector<SceneObject*> Bombs() const {
    std::vector<SceneObject*> found;
    for (SceneObject* root : world.Roots())
      if (root->Name() == "Bomb") found.push_back(root);
    return found;
  }
  // Counts over the whole log of the test. Nothing here clears the log, so a test with several
  // rounds sees the sum.
  std::size_t Yeahs() const {
    std::size_t n = 0;
    for (const MemoryLogSink::Line& line : log.lines) n += line.text == "Yeah" ? 1 : 0;
    return n;
  }
  double Now() { return engine.Clock().ElapsedTime(); }
  // Runs frames for `seconds` of game time, calling `each` after every frame with the time
  // since `since`.
  template <class Each>
  void RunFor(double since, double seconds, Each each) {
    // The margin keeps rounding from adding a frame at the end. Five seconds take 320 frames of
    // 1/64 s.
    while (Now() - since < seconds - 1e-9) {
      Frames(1, kFrame);
      each(Now() - since);
    }
  }

  MousePosition* targeting = nullptr;
  SceneObject* bombTemplate = nullptr;
  SceneObject* plane = nullptr;
  OnTriggerInstantiateBombs* drops = nullptr;
  SceneObject* detector = nullptr;
};

// One timeline of the permission flag and the drop times it should give, in seconds after the
// contact.
struct StickCase {
  const char* name;
  double withdrawnAt;  // seconds after the detector contact; negative: never
  double allowedAgainAt;  // negative: never
  std::vector<double> drops;
};

// Permission counts at the moment of a drop: the bomb then due still falls, but it is the last.
// Withdrawn at 0.7 s, the stick drops at 0.5 and 1.0 and ends, and allowing bombing again at 1.2 s
// does not revive it.
TEST_F(OnTriggerInstantiateBombsTest, DropsEveryHalfSecondUntilFourOrOneLastBombOnceBombingIsWithdrawn) {
  const StickCase cases[] = {
      {"allowed throughout", -1, -1, {0.5, 1.0, 1.5, 2.0}},
      {"withdrawn at 0.7 s", 0.7, -1, {0.5, 1.0}},
      {"withdrawn before the first bomb", 0.25, -1, {0.5}},
      {"withdrawn at 1.7 s, the fourth is the last", 1.7, -1, {0.5, 1.0, 1.5, 2.0}},
      {"allowed again after the last bomb", 0.7, 1.2, {0.5, 1.0}},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one plane. Bombs left from the case before would be taken for new drops, and
    // a component that has had its contact would ignore the next, so its private fields are put
    // back by name.
    for (SceneObject* bomb : Bombs()) world.Destroy(*bomb);
    RegisteredField<bool>(*drops, "oneTimeUsage") = false;
    RegisteredField<int32_t>(*drops, "i") = 0;
    targeting->canThrowBombs = true;
    Frames(1, kFrame);

    const double start = Now();
    Enter(*detector);
    std::vector<double> dropTimes;
    std::size_t seen = 0;
    bool withdrawn = false, allowedAgain = false;
    RunFor(start, 5, [&](double since) {
      // Runs after the frame, so a change first counts in the following one. The 0.7 s withdrawal
      // happens at frame 45, which is 0.703 s.
      if (c.withdrawnAt >= 0 && !withdrawn && since >= c.withdrawnAt) {
        targeting->canThrowBombs = false;
        withdrawn = true;
      }
      if (c.allowedAgainAt >= 0 && !allowedAgain && since >= c.allowedAgainAt) {
        targeting->canThrowBombs = true;
        allowedAgain = true;
      }
      const std::vector<SceneObject*> bombs = Bombs();
      // Each bomb is examined in the frame it appears, since the plane moves on by about 0.7 units
      // a frame and a later comparison of positions would fail.
      for (; seen < bombs.size(); ++seen) {
        dropTimes.push_back(since);
        // At the plane as it is now, turned as the template is, inactive as the template is.
        ExpectNear(bombs[seen]->transform.Position(), plane->transform.Position());
        EXPECT_NEAR(glm::dot(bombs[seen]->transform.Rotation(), kBombTurn), 1, 1e-5f);
        EXPECT_FALSE(bombs[seen]->IsActiveSelf());
      }
    });
    // Stops here on a wrong count, because the loop below indexes dropTimes by the expected drops.
    // The run lasts 5 s, so a bomb after the fourth would be counted too.
    ASSERT_EQ(dropTimes.size(), c.drops.size());
    for (std::size_t k = 0; k < c.drops.size(); ++k) EXPECT_NEAR(dropTimes[k], c.drops[k], 1e-6) << "bomb " << k;
    EXPECT_EQ(world.Routines().RoutineCount(), 0u) << "the stick has ended";
  }
  EXPECT_EQ(Yeahs(), std::size(cases));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerInstantiateBombsTest, OnlyTheFirstDetectorContactWhileBombingIsAllowedStartsAStick) {
  SceneObject& secondDetector = Marker("Detector2", "planeDetector");
  SceneObject& structure = Marker("House", "Hit");

  // Not yet allowed, or not a detector: nothing, and the plane stays armed.
  targeting->canThrowBombs = false;
  Enter(*detector);
  targeting->canThrowBombs = true;
  Enter(structure);
  // One second, twice the wait before a first bomb, so a stick started by mistake would show.
  Frames(64, kFrame);
  EXPECT_TRUE(Bombs().empty());
  EXPECT_EQ(Yeahs(), 0u);

  Enter(secondDetector);
  EXPECT_EQ(Yeahs(), 1u);
  // A quarter of a second, so the repeated contacts arrive while the stick is still waiting for
  // its first bomb. A second stick would raise the count above four.
  Frames(16, kFrame);
  Enter(secondDetector);  // the same again
  Enter(*detector);       // and another
  Frames(64 * 4, kFrame);
  EXPECT_EQ(Bombs().size(), 4u);
  EXPECT_EQ(Yeahs(), 1u);
}

TEST_F(OnTriggerInstantiateBombsTest, TheBomberFlyingThroughAMarkerDropsItsStickAlongItsWay) {
  // The plane's trigger on a body that follows its flight, and a marker 50 units ahead.
  plane->AddComponent<BoxCollider>().SetTrigger(true);
  plane->AddComponent<RigidBody>().SetKinematic(true);
  SceneObject& marker = Marker("Marker", "planeDetector");
  marker.transform.SetPosition({5, 40, 50});
  marker.GetComponent<BoxCollider>()->SetSize({8, 60, 8});

  // The plane covers 180 units in this time, enough to pass the marker at z 50 and finish the
  // stick.
  Steps(50 * 4);  // four seconds
  EXPECT_EQ(Yeahs(), 1u);
  const std::vector<SceneObject*> bombs = Bombs();
  ASSERT_EQ(bombs.size(), 4u);
  EXPECT_LT(bombs[0]->transform.Position().z, 50);
  // Flight is toward -z, so the earlier bomb has the larger z. Half a second at 45 units a second
  // puts 22.5 units between neighbours.
  for (std::size_t k = 1; k < bombs.size(); ++k)
    EXPECT_NEAR(bombs[k - 1]->transform.Position().z - bombs[k]->transform.Position().z, 45 * 0.5f, 0.01f);
}

TEST_F(OnTriggerInstantiateBombsTest, APlaneDeactivatedOrDestroyedDuringTheStickDropsNoMore) {
  for (const bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "deactivated");
    if (destroyed) {
      // A fresh plane for the second round.
      plane = &world.CreateObject("Bomber");
      drops = &plane->AddComponent<OnTriggerInstantiateBombs>();
      drops->bomb = bombTemplate;
      drops->mousePosition = targeting;
      for (SceneObject* bomb : Bombs()) world.Destroy(*bomb);
      Frames(1, kFrame);
    }
    // Tells afterwards whether the object still exists; the raw plane pointer must not be used
    // once the plane is destroyed.
    Ref<SceneObject> bomber = plane;
    Enter(*detector);
    Frames(48, kFrame);  // 0.75 s: one bomb down
    ASSERT_EQ(Bombs().size(), 1u);

    if (destroyed) world.Destroy(*plane);
    else plane->SetActive(false);
    Frames(64 * 3, kFrame);
    if (!destroyed) {
      // Switching the plane on again must not resume the stick, so it gets another three seconds
      // to show a bomb.
      plane->SetActive(true);
      Frames(64 * 3, kFrame);
    }
    EXPECT_EQ(Bombs().size(), 1u);
    EXPECT_EQ(static_cast<bool>(bomber), !destroyed);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// The contact itself still succeeds and logs its line; the empty field matters only half a second
// later. Three seconds leave room for all four drops, so a routine that carried on would log more
// than one error.
TEST_F(OnTriggerInstantiateBombsTest, AnEmptyBombEndsTheStickAtItsFirstDrop) {
  drops->bomb = nullptr;
  Enter(*detector);
  EXPECT_EQ(Yeahs(), 1u);
  Frames(64 * 3, kFrame);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u) << "one failed drop, and no routine after it";
  EXPECT_TRUE(log.Contains("bomb", LogLevel::Error));
  EXPECT_EQ(world.Routines().RoutineCount(), 0u);
}

}  // namespace
}  // namespace rubble::game
