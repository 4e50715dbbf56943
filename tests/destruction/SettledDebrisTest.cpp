#include "destruction/SettledDebris.h"

#include <functional>
#include <vector>

#include <gmock/gmock.h>

#include "platform/core/GameClock.h"
#include "platform/physics/PhysicsTest.h"

namespace rubble::game {
namespace {

using test::Motion;

constexpr float kStep = GameClock::kFixedStep;

class SettledDebrisTest : public test::PhysicsTest {
protected:
  SettledDebrisTest() { Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {200, 1, 200}); }

  // A piece 0.6 high set down on the ground at `x`: its body sleeps after 1 s at rest, and it
  // is retired 2 s after that, sinking over 1 s.
  SettledDebris& Piece(float x) {
    SceneObject& piece = Box("Piece", {x, 0.3f, 0}, Motion::Dynamic, false, {1, 0.6f, 1});
    RigidBody& body = *piece.GetComponent<RigidBody>();
    body.SetUseGravity(true);
    body.SetSleepDelay(1);
    SettledDebris& debris = piece.AddComponent<SettledDebris>();
    debris.retireAfter = 2;
    debris.sinkSeconds = 1;
    return debris;
  }
  static RigidBody& Body(const SettledDebris& debris) { return *debris.Owner().GetComponent<RigidBody>(); }
  // Runs steps until `condition` holds; how many it took, or -1 when it still does not after `limit`.
  int StepsUntil(const std::function<bool()>& condition, int limit = 500) {
    for (int step = 1; step <= limit; ++step) {
      Steps(1);
      if (condition()) return step;
    }
    return -1;
  }
  static float Seconds(int steps) { return static_cast<float>(steps) * kStep; }
};

TEST_F(SettledDebrisTest, APieceAsleepForRetireAfterSinksByItsHeightAndIsThenDestroyed) {
  SettledDebris& debris = Piece(0);
  Ref<SceneObject> piece = &debris.Owner();
  RigidBody& body = Body(debris);
  const int toSleep = StepsUntil([&] { return body.IsSleeping(); });
  ASSERT_GT(toSleep, 0);
  EXPECT_NEAR(Seconds(toSleep), 1, 0.1f);
  const float restY = piece->transform.Position().y;
  EXPECT_NEAR(restY, 0.3f, 0.02f);

  const int toSink = StepsUntil([&] { return debris.IsSinking(); });
  EXPECT_NEAR(Seconds(toSink), 2, 2 * kStep) << "retireAfter, counted from the first frame asleep";
  EXPECT_FALSE(body.IsEnabled()) << "out of the physics";
  EXPECT_FALSE(piece->GetComponent<BoxCollider>()->IsEnabled());
  EXPECT_EQ(physics.BodyCount(), 0u);
  EXPECT_FLOAT_EQ(piece->transform.Position().y, restY);

  Steps(25);
  EXPECT_NEAR(piece->transform.Position().y, restY - 0.3f, 0.01f) << "half its height in half of sinkSeconds";
  const int toGo = StepsUntil([&] { return !piece; });
  EXPECT_NEAR(Seconds(25 + toGo), 1, 2 * kStep) << "destroyed once sunk";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SettledDebrisTest, OnlySleepCountsAndAPieceWokenBeforeRetireAfterStartsOver) {
  SettledDebris& woken = Piece(0);
  RigidBody& wokenBody = Body(woken);
  // Drifting through the air without gravity: never at rest.
  SettledDebris& drifting = Piece(20);
  RigidBody& driftingBody = Body(drifting);
  driftingBody.SetUseGravity(false);
  drifting.Owner().transform.SetPosition({20, 5, 0});
  driftingBody.SetVelocity({0, 0, 2});

  ASSERT_GT(StepsUntil([&] { return wokenBody.IsSleeping(); }), 0);
  Steps(75);  // 1.5 s of its 2
  ASSERT_FALSE(woken.IsSinking());
  wokenBody.WakeUp();
  const int toSleepAgain = StepsUntil([&] { return wokenBody.IsSleeping(); });
  ASSERT_GT(toSleepAgain, 0);
  const int toSink = StepsUntil([&] { return woken.IsSinking(); });
  EXPECT_NEAR(Seconds(toSink), 2, 2 * kStep) << "the whole count again from the second sleep";

  Steps(250);
  EXPECT_FALSE(driftingBody.IsSleeping());
  EXPECT_FALSE(drifting.IsSinking()) << "never while awake";
  EXPECT_TRUE(driftingBody.IsEnabled());
}

TEST_F(SettledDebrisTest, PiecesThatFellAsleepTogetherRetireTogether) {
  // A pile, as a broken building leaves it: the top piece lies on the bottom one, and the two
  // go to sleep in the same step. The first to leave the physics wakes what lies around it;
  // its partner, due in the same frame, must not take that for a fresh start.
  SettledDebris& bottom = Piece(0);
  SettledDebris& top = Piece(0);
  top.Owner().transform.SetPosition({0, 0.9f, 0});
  ASSERT_GT(StepsUntil([&] { return Body(bottom).IsSleeping() && Body(top).IsSleeping(); }), 0);
  ASSERT_TRUE(StepsUntil([&] { return bottom.IsSinking() || top.IsSinking(); }) > 0);
  EXPECT_TRUE(bottom.IsSinking());
  EXPECT_TRUE(top.IsSinking()) << "in the same frame";
  EXPECT_EQ(physics.BodyCount(), 0u);
}

TEST_F(SettledDebrisTest, APieceStruckInItsLastFramesBeforeRetireAfterStartsOver) {
  // Struck between two looks at its sleeping body, a frame or a few before it falls due: it
  // flies on instead of stopping in the air to sink.
  constexpr int kStruckAfter[] = {95, 97, 99};  // steps since it fell asleep, of the 100 due
  std::vector<SettledDebris*> pieces;
  for (std::size_t i = 0; i < std::size(kStruckAfter); ++i) pieces.push_back(&Piece(10.0f * static_cast<float>(i)));
  ASSERT_GT(StepsUntil([&] { return Body(*pieces[0]).IsSleeping(); }), 0);
  for (int step = 1; step <= 110; ++step) {
    Steps(1);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (step == kStruckAfter[i]) Body(*pieces[i]).SetVelocity({0, 4, 0});
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    SCOPED_TRACE(kStruckAfter[i]);
    EXPECT_FALSE(pieces[i]->IsSinking());
    EXPECT_TRUE(Body(*pieces[i]).IsEnabled());
  }
}

TEST_F(SettledDebrisTest, APieceBelowFloorYIsDestroyedAtOnce) {
  // Off the ground, falling at 10 m/s: one step takes each 0.2 down.
  const struct {
    const char* name;
    float floorY;
    float y;
    bool gone;  // after one step
  } kCases[] = {
      {"crossing the floor", -20, -19.9f, true},
      {"still above it", -20, -19.7f, false},
      {"a floor of its own", -5, -4.9f, true},
  };
  float x = 150;
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    SettledDebris& debris = Piece(x += 5);
    debris.floorY = each.floorY;
    debris.Owner().transform.SetPosition({x, each.y, 0});
    Body(debris).SetVelocity({0, -10, 0});
    Ref<SceneObject> piece = &debris.Owner();
    Steps(1);
    EXPECT_EQ(!piece, each.gone);
    if (piece) world.Destroy(*piece);
    Steps(1);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SettledDebrisTest, NoGameTimeNeitherCountsSleepNorSinks) {
  SettledDebris& debris = Piece(0);
  Ref<SceneObject> piece = &debris.Owner();
  ASSERT_GT(StepsUntil([&] { return Body(debris).IsSleeping(); }), 0);
  Steps(50);  // 1 s of its 2
  engine.Clock().SetTimeScale(0);
  Frames(300, kStep);
  EXPECT_FALSE(debris.IsSinking());
  engine.Clock().SetTimeScale(1);
  EXPECT_NEAR(Seconds(StepsUntil([&] { return debris.IsSinking(); })), 1, 2 * kStep) << "the count goes on";

  Steps(10);
  const float sinkingAt = piece->transform.Position().y;
  engine.Clock().SetTimeScale(0);
  Frames(300, kStep);
  ASSERT_TRUE(piece);
  EXPECT_EQ(piece->transform.Position().y, sinkingAt);
  engine.Clock().SetTimeScale(1);
  EXPECT_NEAR(Seconds(10 + StepsUntil([&] { return !piece; })), 1, 2 * kStep) << "the sinking goes on";
}

TEST_F(SettledDebrisTest, APieceWithoutARigidBodyIsReportedOnce) {
  SceneObject& bare = world.CreateObject("Bare Piece");
  SettledDebris& debris = bare.AddComponent<SettledDebris>();
  Steps(10);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("rb", LogLevel::Error));
  EXPECT_FALSE(debris.IsEnabled());
}

}  // namespace
}  // namespace rubble::game
