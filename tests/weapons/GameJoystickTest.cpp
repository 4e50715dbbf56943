#include <string>

#include <gmock/gmock.h>

#include "support/UiFixture.h"
#include "weapons/GameJoystick.h"
#include "weapons/UFOController.h"

namespace rubble::game {
namespace {

using test::UiTest;

// A stick whose background is 200x200 at (100, 400) with a reach of 50 pixels, so the stick
// (x, y) is the pointer at (200 + 50x, 500 - 50y); and the UFO it steers.
class GameJoystickTest : public UiTest {
protected:
  GameJoystickTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& base = MakeBox("Stick", canvas, {100, 400}, {200, 200});
    stick = &base.AddComponent<GameJoystick>();
    stick->radius = 50;
    ufo = &world.CreateObject("UFO").AddComponent<UFOController>();
    stick->_ufoController = ufo;
    stick->isWater = true;
    Frames(1);
  }

  static glm::vec2 At(glm::vec2 coordinates) { return {200 + 50 * coordinates.x, 500 - 50 * coordinates.y}; }
  void Press(glm::vec2 coordinates) {
    engine.Input().QueueDown(At(coordinates));
    Frames(1);
  }
  void DragTo(glm::vec2 coordinates) {
    engine.Input().QueueMove(At(coordinates));
    Frames(1);
  }
  void Release() {
    engine.Input().QueueUp(engine.Input().Position());
    Frames(1);
  }
  // The UFO's direction flag, or "stopped" without movement.
  std::string Heading() const {
    if (!ufo->CanLerp) return ufo->isRight || ufo->isLeft || ufo->isUp || ufo->isDown ? "flags without movement" : "stopped";
    const int set = ufo->isRight + ufo->isLeft + ufo->isUp + ufo->isDown;
    if (set != 1) return std::to_string(set) + " flags";
    return ufo->isRight ? "right" : ufo->isLeft ? "left" : ufo->isUp ? "up" : "down";
  }

  GameJoystick* stick = nullptr;
  UFOController* ufo = nullptr;
};

TEST_F(GameJoystickTest, DragsPastTheDeadZoneSteerTheUfoTheLastCallWinningAndReleaseStopsIt) {
  const struct {
    glm::vec2 stick;
    const char* heading;
  } drags[] = {
      {{0.5f, 0.5f}, "up"},      // both axes past: the vertical call comes last
      {{0.5f, 0.2f}, "right"},
      {{0.1f, 0.1f}, "right"},  // the dead zone keeps the direction
      {{-0.5f, 0}, "left"},
      {{0.3f, -0.3f}, "left"},  // its edges are inside it
      {{0.5f, 0.2f}, "right"},
      {{-0.3f, 0.3f}, "right"},
      {{-0.6f, -0.4f}, "down"},
      {{0, 0.31f}, "up"},
      {{0, -1}, "down"},
      {{1, 0}, "right"},  // dragged beyond the reach: the unit direction
  };
  Press(drags[0].stick);
  EXPECT_EQ(Heading(), drags[0].heading);
  for (const auto& drag : drags) {
    SCOPED_TRACE(std::to_string(drag.stick.x) + "," + std::to_string(drag.stick.y));
    DragTo(drag.stick);
    EXPECT_EQ(Heading(), drag.heading);
  }
  Release();
  EXPECT_EQ(Heading(), "stopped");
  EXPECT_FALSE(stick->IsHeld());

  Press({0.1f, 0.1f});
  EXPECT_EQ(Heading(), "stopped") << "a press inside the dead zone starts nothing";
  Release();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(GameJoystickTest, AStickThatIsNotTheUfosLeavesItAlone) {
  stick->isWater = false;
  ufo->Left();
  Press({0.9f, 0});
  DragTo({0, -0.9f});
  Release();
  EXPECT_EQ(Heading(), "left");

  stick->_ufoController = nullptr;  // not needed either
  Press({0.9f, 0});
  Release();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(GameJoystickTest, WithoutItsUfoTheStickLogsTheFaultAndStillSpringsBack) {
  stick->_ufoController = nullptr;
  Press({0.9f, 0});
  EXPECT_TRUE(log.Contains("_ufoController", LogLevel::Error));
  EXPECT_TRUE(stick->IsHeld());
  const std::size_t errors = log.Count(LogLevel::Error);
  Release();
  EXPECT_EQ(log.Count(LogLevel::Error), errors + 1);
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(stick->Coordinates(), glm::vec2(0, 0));
}

}  // namespace
}  // namespace rubble::game
