/*
 * Drives a UFOController through engine frames and checks which flags its steering calls leave set
 * and how far its object moves. One test steers through the methods, in some cases with the object
 * turned; the other writes the flags directly, so it can set several directions at once. Both
 * measure the movement with Step. A single controller serves a whole table of cases, so each case
 * first overwrites the flags the one before it left.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"
#include "support/VectorExpect.h"
#include "weapons/UFOController.h"

namespace rubble::game {
namespace {

using test::EngineTest;
using test::ExpectNear;

// A UFO at (10, 36, -5) flying at 4 units a second; a frame of 0.25 s carries it one unit.
class UFOControllerTest : public EngineTest {
protected:
  UFOControllerTest() {
    ufo = &world.CreateObject("UFO");
    controller = &ufo->AddComponent<UFOController>();
    controller->speed = 4;
    Frames(1);
  }

  // Where one frame of 0.25 s takes the UFO from kStart.
  glm::vec3 Step() {
    // Going back to kStart before the frame keeps the cases from adding up: the result is one
    // frame's movement, whatever ran earlier.
    ufo->transform.SetPosition(kStart);
    Frames(1, 0.25);
    return ufo->transform.Position() - kStart;
  }

  static constexpr glm::vec3 kStart{10, 36, -5};
  SceneObject* ufo = nullptr;
  UFOController* controller = nullptr;
};

// The tables fill this by position, so the order of the fields matters: reordering them would
// silently change the meaning of each row.
struct Flags {
  bool isRight, isLeft, isUp, isDown, CanLerp;
};

TEST_F(UFOControllerTest, EachOperationSetsOneDirectionAndTheUfoMovesAlongItsOwnAxes) {
  const struct {
    const char* name;
    void (*steer)(UFOController&);
    glm::vec3 turn;  // Euler degrees
    Flags flags;
    glm::vec3 moved;
  } cases[] = {
      {"Right", [](UFOController& c) { c.Right(); }, {0, 0, 0}, {true, false, false, false, true}, {1, 0, 0}},
      {"Left", [](UFOController& c) { c.Left(); }, {0, 0, 0}, {false, true, false, false, true}, {-1, 0, 0}},
      {"Up", [](UFOController& c) { c.Up(); }, {0, 0, 0}, {false, false, true, false, true}, {0, 1, 0}},
      {"Down", [](UFOController& c) { c.Down(); }, {0, 0, 0}, {false, false, false, true, true}, {0, -1, 0}},
      {"Right then Up: up only", [](UFOController& c) { c.Right(); c.Up(); }, {0, 0, 0},
       {false, false, true, false, true}, {0, 1, 0}},
      {"Up then Left: left only", [](UFOController& c) { c.Up(); c.Left(); }, {0, 0, 0},
       {false, true, false, false, true}, {-1, 0, 0}},
      {"Right, turned 90 degrees about y", [](UFOController& c) { c.Right(); }, {0, 90, 0},
       {true, false, false, false, true}, {0, 0, -1}},
      {"Up, rolled 90 degrees", [](UFOController& c) { c.Up(); }, {0, 0, 90}, {false, false, true, false, true},
       {-1, 0, 0}},
      {"Right then DisableAllMovements", [](UFOController& c) { c.Right(); c.DisableAllMovements(); }, {0, 0, 0},
       {false, false, false, false, false}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the direction left by the previous case, so that the flags checked below come from
    // this case's calls alone.
    controller->DisableAllMovements();
    // The rotation is set for each case, as a turn would otherwise carry over. Turned 90 degrees
    // about y, the object's own x axis points along -z, hence (0, 0, -1) for Right.
    ufo->transform.SetRotation(EulerDegrees(c.turn));
    c.steer(*controller);
    EXPECT_EQ(controller->isRight, c.flags.isRight);
    EXPECT_EQ(controller->isLeft, c.flags.isLeft);
    EXPECT_EQ(controller->isUp, c.flags.isUp);
    EXPECT_EQ(controller->isDown, c.flags.isDown);
    EXPECT_EQ(controller->CanLerp, c.flags.CanLerp);
    ExpectNear(Step(), c.moved);
  }
}

TEST_F(UFOControllerTest, TheFirstFlagSetWinsAndNothingMovesWithoutFlagsMovementOrGameTime) {
  const struct {
    const char* name;
    Flags flags;  // as set in the editor
    float timeScale;
    glm::vec3 moved;
  } cases[] = {
      {"right before the others", {true, true, true, true, true}, 1, {1, 0, 0}},
      {"left before up and down", {false, true, true, true, true}, 1, {-1, 0, 0}},
      {"up before down", {false, false, true, true, true}, 1, {0, 1, 0}},
      {"half speed covers half the way", {false, false, false, true, true}, 0.5f, {0, -0.5f, 0}},
      {"CanLerp with no direction", {false, false, false, false, true}, 1, {0, 0, 0}},
      {"a direction without CanLerp", {true, false, false, false, false}, 1, {0, 0, 0}},
      {"paused", {true, false, false, false, true}, 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written straight to the fields because a steering call leaves one direction set, which could
    // not show which flag takes precedence.
    controller->isRight = c.flags.isRight;
    controller->isLeft = c.flags.isLeft;
    controller->isUp = c.flags.isUp;
    controller->isDown = c.flags.isDown;
    controller->CanLerp = c.flags.CanLerp;
    // The scale shortens the frame's game time: at 0.5 the UFO covers 4 * 0.25 * 0.5 = 0.5 units,
    // at 0 none.
    engine.Clock().SetTimeScale(c.timeScale);
    ExpectNear(Step(), c.moved);
  }
}

}  // namespace
}  // namespace rubble::game
