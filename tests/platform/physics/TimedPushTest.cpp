/*
 * Checks that a timed push changes a nearby crate's speed once at each listed moment, counted from
 * activation in game time. The fixture sets up pusher and crate, and each test advances steps of
 * 0.02 s and reads the crate's speed along x.
 */
#include "platform/physics/TimedPush.h"

#include <gtest/gtest.h>

#include "PhysicsTest.h"
#include "platform/core/GameClock.h"

namespace rubble::test {
namespace {

// A push at the origin reaching 8 units, and a loose crate 3 units along x (its near face 2.5 away).
class TimedPushTest : public PhysicsTest {
protected:
  TimedPushTest() {
    crate.SetMass(2);
    push.times = {0.11f, 0.51f};
    push.speed = 8;
    push.radius = 8;
    push.lift = 0;
  }
  float Speed() const { return crate.Velocity().x; }

  // Members are initialised in this order: the pusher must exist before its component is added,
  // and both references before the constructor body uses them.
  SceneObject& pusher = world.CreateObject("Pusher");
  TimedPush& push = pusher.AddComponent<TimedPush>();
  RigidBody& crate = *Box("Crate", {3, 0, 0}, Motion::Dynamic).GetComponent<RigidBody>();
  // 8 x (1 - 2.5 / 8): the change of speed one push gives the crate.
  const float kOnePush = 5.5f;
};

TEST_F(TimedPushTest, PushesOnceAtEachMomentFromTheObjectsPlace) {
  Steps(4);
  EXPECT_EQ(Speed(), 0) << "before the first moment";
  Steps(4);
  EXPECT_NEAR(Speed(), kOnePush, 1e-3f) << "one push at 0.11 s";
  Steps(15);
  EXPECT_NEAR(Speed(), kOnePush, 0.05f) << "nothing between the moments";
  Steps(10);
  const float twice = Speed();
  EXPECT_GT(twice, kOnePush + 1) << "the second push at 0.51 s, weaker on the crate moved away";
  Steps(60);
  EXPECT_NEAR(Speed(), twice, 0.05f) << "and no more";
}

TEST_F(TimedPushTest, EveryActivationStartsTheCountOverAndAPauseHoldsIt) {
  // 3 + 4 steps make 0.14 s, past the first moment at 0.11 s, so a count carried over the
  // deactivation would push too early.
  Steps(3);
  pusher.SetActive(false);
  Steps(10);
  pusher.SetActive(true);
  Steps(4);
  EXPECT_EQ(Speed(), 0) << "the time before the deactivation does not count";
  engine.Clock().SetTimeScale(0);
  Steps(30);
  EXPECT_EQ(Speed(), 0) << "paused";
  engine.Clock().SetTimeScale(1);
  Steps(4);
  EXPECT_NEAR(Speed(), kOnePush, 1e-3f);
}

TEST_F(TimedPushTest, SeveralMomentsInOneFramePushOnceEach) {
  // Both moments fall within a single 0.02 s step, so the crate has not moved between the pushes
  // and gets the full 5.5 twice.
  push.times = {0.01f, 0.012f};
  Steps(2);
  EXPECT_NEAR(Speed(), 2 * kOnePush, 1e-3f);
}

}  // namespace
}  // namespace rubble::test
