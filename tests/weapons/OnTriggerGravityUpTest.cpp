#include "weapons/OnTriggerGravityUp.h"

#include <cmath>
#include <functional>

#include <gmock/gmock.h>

#include "platform/core/GameClock.h"
#include "platform/physics/PhysicsTest.h"
#include "support/VectorExpect.h"

namespace rubble::game {
namespace {

using test::Motion;

constexpr float kStep = GameClock::kFixedStep;  // every frame of these tests is one step
constexpr float kLift = 0.015f;                 // a lift's share of the way per second
constexpr int kDebrisLayer = 8;                 // the layer of a broken structure's pieces

// Pieces and field volumes with nothing else around: no ground, so a falling piece goes on
// falling.
class OnTriggerGravityUpTest : public test::PhysicsTest {
protected:
  // A field volume: a plain trigger box tagged `tag`.
  SceneObject& Field(const std::string& tag, glm::vec3 position, glm::vec3 size) {
    SceneObject& field = Box(tag, position, Motion::Static, true, size);
    field.SetTag(tag);
    return field;
  }
  // A loose piece on the debris layer, its gravity off (hanging still) unless `gravity`.
  OnTriggerGravityUp& Piece(glm::vec3 position, bool gravity = false, SceneObject* parent = nullptr) {
    SceneObject& piece = Box("Piece", position, Motion::Dynamic, false, {1, 1, 1}, parent);
    piece.GetComponent<BoxCollider>()->SetLayer(kDebrisLayer);
    piece.GetComponent<RigidBody>()->SetUseGravity(gravity);
    return piece.AddComponent<OnTriggerGravityUp>();
  }
  static RigidBody& Body(const OnTriggerGravityUp& piece) { return *piece.Owner().GetComponent<RigidBody>(); }
  static glm::vec3 Position(const OnTriggerGravityUp& piece) { return piece.Owner().transform.Position(); }
  static void Move(OnTriggerGravityUp& piece, glm::vec3 to) { piece.Owner().transform.SetPosition(to); }
  template <class T>
  static T Read(const OnTriggerGravityUp& piece, const char* name) {
    return *static_cast<const T*>(piece.Type().FindField(name)->In(piece));
  }
  // Runs frames until `condition` holds; how many it took, or -1 when it still does not after `limit`.
  int StepsUntil(const std::function<bool()>& condition, int limit = 1000) {
    for (int step = 1; step <= limit; ++step) {
      Steps(1);
      if (condition()) return step;
    }
    return -1;
  }
  // Where a glide from `from` towards `to` at `speed` is after `frames` frames.
  static glm::vec3 Glided(glm::vec3 from, glm::vec3 to, float speed, int frames) {
    return to + (from - to) * std::pow(1 - speed * kStep, static_cast<float>(frames));
  }
};

struct FieldCase {
  const char* tag;
  float speed;   // the glide's share of the way per second inside the field
  bool towards;  // towards the field's position, else 1000 up
};

TEST_F(OnTriggerGravityUpTest, EachFieldTakesGravityAwayOnEntryGlidesAndGivesItBackOnExitOncePerEntry) {
  const FieldCase cases[] = {
      {"gravityUp", kLift, false},
      {"gravityTowards", kLift * 50, true},
      {"gravityTowards2", kLift * 10, true},
  };
  float x = 0;
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.tag);
    x += 100;  // each case far from the others
    Field(c.tag, {x + 2, 0, 0}, {6, 6, 6});
    OnTriggerGravityUp& piece = Piece({x, 0, 0}, true);
    RigidBody& body = Body(piece);

    Steps(1);
    EXPECT_FALSE(body.UseGravity());
    EXPECT_TRUE(Read<bool>(piece, "canLerp"));
    EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), c.speed);
    // The step fell a little before the piece heard of the field.
    const glm::vec3 fell{x, -9.81f * kStep * kStep, 0};
    const glm::vec3 target = c.towards ? glm::vec3(x + 2, 0, 0) : glm::vec3(x, 1000, 0);
    test::ExpectNear(Position(piece), Glided(fell, target, c.speed, 1), 2e-3f);
    const glm::vec3 velocity = body.Velocity();
    Steps(10);
    EXPECT_EQ(body.Velocity(), velocity) << "the glide sets the position and leaves the velocity alone";

    Move(piece, {x - 10, 0, 0});
    Steps(1);
    EXPECT_TRUE(body.UseGravity());
    EXPECT_FALSE(Read<bool>(piece, "canLerp"));
    EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), kLift);
    Steps(25);
    EXPECT_LT(Position(piece).y, -0.5f) << "falling";
    EXPECT_FLOAT_EQ(Position(piece).x, x - 10) << "no longer gliding";

    Move(piece, {x, 0, 0});
    Steps(1);
    EXPECT_FALSE(body.UseGravity()) << "entered again";
    EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), c.speed) << "once per entry";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerGravityUpTest, ALiftInsideTheFieldEndsALittleAfterThreeAndAHalfSecondsAndWaitsForANewEntry) {
  Field("gravityUp", {0, 100, 0}, {10, 400, 10});
  OnTriggerGravityUp& piece = Piece({0, 0, 0});
  RigidBody& body = Body(piece);
  // The frame on which the timer is first found below 0 glides once more, then ends the lift.
  const int lifted = StepsUntil([&] { return body.UseGravity(); });
  EXPECT_NEAR(lifted * kStep, 3.5f + 1.5f * kStep, kStep);
  EXPECT_NEAR(Position(piece).y, Glided({0, 0, 0}, {0, 1000, 0}, kLift, lifted).y, 0.01f) << "about 15 units a second";
  EXPECT_GT(Position(piece).y, 50);
  EXPECT_FLOAT_EQ(Read<float>(piece, "timer"), 3.5f) << "set again for the next lift";

  const float top = Position(piece).y;
  Steps(100);
  EXPECT_TRUE(body.UseGravity()) << "still inside, and not lifted again";
  EXPECT_LT(Position(piece).y, top - 15);

  Move(piece, {20, 0, 0});
  Steps(1);
  Move(piece, {0, 0, 0});
  Steps(1);
  EXPECT_FALSE(body.UseGravity()) << "lifted again once it left and came back";
}

TEST_F(OnTriggerGravityUpTest, ALiftLeftAfterOneSecondFallsAtOnceAndKeepsTheRestOfItsTimeForTheNextLift) {
  Field("gravityUp", {0, 0, 0}, {200, 200, 200});
  OnTriggerGravityUp& piece = Piece({0, 0, 0});
  RigidBody& body = Body(piece);
  Steps(50);
  ASSERT_FALSE(body.UseGravity());
  Move(piece, {500, 0, 0});
  Steps(1);
  EXPECT_TRUE(body.UseGravity());
  EXPECT_NEAR(Read<float>(piece, "timer"), 2.5f, 1e-4f);
  Steps(25);
  EXPECT_LT(Position(piece).y, -0.5f) << "falling";

  Move(piece, {0, 0, 0});
  Steps(1);
  ASSERT_FALSE(body.UseGravity());
  const int lifted = StepsUntil([&] { return body.UseGravity(); });
  EXPECT_NEAR((1 + lifted) * kStep, 2.5f + 1.5f * kStep, kStep) << "the 2.5 s left";
}

TEST_F(OnTriggerGravityUpTest, APullsPointStaysTheDestinationOfLaterLifts) {
  Field("gravityTowards", {10, 0, 0}, {4, 4, 4});
  Field("gravityUp", {-20, 0, 0}, {4, 4, 4});
  OnTriggerGravityUp& piece = Piece({9, 0, 0});
  Steps(5);
  EXPECT_NEAR(Position(piece).x, Glided({9, 0, 0}, {10, 0, 0}, kLift * 50, 5).x, 1e-4f);

  Move(piece, {-60, 0, 0});
  Steps(1);
  Move(piece, {-20, 0, 0});
  Steps(10);
  EXPECT_FALSE(Body(piece).UseGravity());
  EXPECT_NEAR(Position(piece).x, Glided({-20, 0, 0}, {10, 0, 0}, kLift, 10).x, 1e-3f) << "towards the pull's point";
  EXPECT_LT(Position(piece).y, 0.1f) << "not up towards 1000 above the start";
}

TEST_F(OnTriggerGravityUpTest, InsideBothPullsItGlidesAtTheirProductTowardsTheLastEnteredAndLeavingTheWeakOneStopsIt) {
  Field("gravityTowards", {0, 0, 0}, {40, 40, 40});
  OnTriggerGravityUp& piece = Piece({10, 0, 0});
  RigidBody& body = Body(piece);
  Steps(1);
  ASSERT_FLOAT_EQ(Read<float>(piece, "speed"), kLift * 50);

  SceneObject& weak = Field("gravityTowards2", {12, 0, 0}, {6, 6, 6});
  const glm::vec3 before = Position(piece);
  Steps(1);
  EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), 7.5f);
  test::ExpectNear(Position(piece), Glided(before, {12, 0, 0}, 7.5f, 1), 1e-4f);
  Steps(9);
  test::ExpectNear(Position(piece), Glided(before, {12, 0, 0}, 7.5f, 10), 1e-3f);

  weak.transform.SetPosition({100, 0, 0});
  Steps(1);
  EXPECT_FALSE(Read<bool>(piece, "canLerp")) << "although still inside the strong pull";
  EXPECT_TRUE(body.UseGravity());
  EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), kLift * 50);
  const float x = Position(piece).x;
  Steps(10);
  EXPECT_FLOAT_EQ(Position(piece).x, x);
  EXPECT_LT(Position(piece).y, -0.1f) << "falling";

  Move(piece, {0, 100, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), kLift) << "out of both";
}

TEST_F(OnTriggerGravityUpTest, AtTimeScaleZeroNothingGlidesAndTheLiftTimerStands) {
  Field("gravityUp", {0, 0, 0}, {200, 200, 200});
  OnTriggerGravityUp& piece = Piece({0, 0, 0});
  Steps(10);
  engine.Clock().SetTimeScale(0);
  Steps(1);
  const glm::vec3 at = Position(piece);
  const float timer = Read<float>(piece, "timer");
  Steps(30);
  EXPECT_EQ(Position(piece), at);
  EXPECT_EQ(Read<float>(piece, "timer"), timer);

  engine.Clock().SetTimeScale(1);
  Steps(1);
  EXPECT_GT(Position(piece).y, at.y);
  EXPECT_LT(Read<float>(piece, "timer"), timer);
}

TEST_F(OnTriggerGravityUpTest, APieceSetFreeInOneStepOfAFrameMeetsAFieldInTheNextBeforeItsFirstUpdate) {
  // As a structure's pieces are: activated by a contact, here in the first of a frame's two
  // steps, inside a field that they meet in the second.
  Field("gravityTowards", {0, 0, 0}, {10, 10, 10});
  SceneObject& pieces = world.CreateObject("Pieces");
  pieces.SetActive(false);
  OnTriggerGravityUp& piece = Piece({2, 0, 0}, true, &pieces);
  SceneObject& trigger = Box("Breakable", {50, 0, 0}, Motion::Static, true);
  trigger.AddComponent<test::ContactProbe>().react = [&] { pieces.SetActive(true); };
  Box("Rocket", {50, 0, 0}, Motion::Kinematic);

  Frames(1, 2 * kStep);
  ASSERT_TRUE(pieces.IsActiveSelf());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  EXPECT_FALSE(Body(piece).UseGravity());
  Steps(1);
  EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), kLift * 50) << "the pull's speed kept through the set-up";
  EXPECT_LT(Position(piece).x, 2);
  Move(piece, {0, 100, 0});
  Steps(1);
  EXPECT_FLOAT_EQ(Read<float>(piece, "speed"), kLift);
}

}  // namespace
}  // namespace rubble::game
