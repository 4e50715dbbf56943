/*
 * Sends a kinematic UFO into static trigger volumes and checks where each one puts it. Volume()
 * builds a boundary that knows the UFO, the test sets its edge flags, and Enter() brings a visitor
 * in from outside and steps the physics until the contact is handled. Positions, and for up and
 * down the logged lines, are then compared.
 */
#include <algorithm>
#include <string>

#include <gmock/gmock.h>

#include "platform/physics/PhysicsTest.h"
#include "support/VectorExpect.h"
#include "weapons/OnTriggerChangeUFOPosition.h"

namespace rubble::game {
namespace {

using test::ExpectNear;
using test::Motion;
using test::PhysicsTest;

// Far from the volumes on z, so a waiting UFO touches none of them.
constexpr glm::vec3 kAway{0, 36, 2000};

// The UFO, a kinematic box tagged "UFO", waiting far from every boundary volume.
class OnTriggerChangeUFOPositionTest : public PhysicsTest {
protected:
  OnTriggerChangeUFOPositionTest() {
    ufo = &Box("UFO", kAway, Motion::Kinematic);
    ufo->SetTag("UFO");
  }

  OnTriggerChangeUFOPosition& Volume(glm::vec3 at) {
    auto& volume = Box("Edge", at, Motion::Static, true, {10, 10, 10}).AddComponent<OnTriggerChangeUFOPosition>();
    volume.ufo = ufo;
    return volume;
  }
  // Puts `visitor` in the volume at `at` (after a step away from it) and lets the contact come.
  void Enter(SceneObject& visitor, glm::vec3 at) {
    // The contact is an entry only if the visitor was outside before, so it first spends a step
    // elsewhere. Without this a UFO left in place, as with no edge set, could not enter a second
    // time.
    visitor.transform.SetPosition(kAway + glm::vec3(50, 0, 0));
    Steps(1);
    visitor.transform.SetPosition(at);
    Steps(2);
  }
  // Counts whole-line matches over the entire log, which keeps growing; callers compare with an
  // earlier count.
  std::size_t LinesSaying(const std::string& text) const {
    return static_cast<std::size_t>(
        std::count_if(log.lines.begin(), log.lines.end(), [&](const auto& line) { return line.text == text; }));
  }

  SceneObject* ufo = nullptr;
};

// One edge acts per entry, in the order right, left, up, down. Up sets the height where the others
// add to the position: entering at y = 50 it ends at 36, a shift of -14, while down ends at 50 +
// 70 = 120.
TEST_F(OnTriggerChangeUFOPositionTest, EachEdgeMovesTheUfoEveryTimeItEnters) {
  const struct {
    const char* name;
    bool isRight, isLeft, isUp, isDown;
    glm::vec3 shift;  // from where the UFO entered, at (x, 50, 0)
    const char* line;
  } cases[] = {
      {"right", true, false, false, false, {0, 0, -130}, nullptr},
      {"left", false, true, false, false, {0, 0, 130}, nullptr},
      {"upper: back to the cruising height", false, false, true, false, {0, 36 - 50, 0}, "UP CALLED"},
      {"lower", false, false, false, true, {0, 70, 0}, "DOWN CALLED"},
      {"right before the rest", true, true, true, true, {0, 0, -130}, nullptr},
      {"left before up and down", false, true, true, true, {0, 0, 130}, nullptr},
      {"up before down", false, false, true, true, {0, 36 - 50, 0}, "UP CALLED"},
      {"no edge set", false, false, false, false, {0, 0, 0}, nullptr},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Volumes of earlier cases stay in the world; 100 apart and 10 wide, they cannot touch the UFO
    // in a later case.
    x += 100;
    const glm::vec3 at{x, 50, 0};
    OnTriggerChangeUFOPosition& volume = Volume(at);
    volume.isRight = c.isRight;
    volume.isLeft = c.isLeft;
    volume.isUp = c.isUp;
    volume.isDown = c.isDown;
    const std::size_t ups = LinesSaying("UP CALLED");
    const std::size_t downs = LinesSaying("DOWN CALLED");
    for (int time = 1; time <= 2; ++time) {
      Enter(*ufo, at);
      ExpectNear(ufo->transform.Position(), at + c.shift, 1e-4f, "entering again moves it again");
    }
    const std::string line = c.line ? c.line : "";
    // Two entries, so a case that logs its line must add exactly two, and the others none.
    EXPECT_EQ(LinesSaying("UP CALLED"), ups + (line == "UP CALLED" ? 2 : 0));
    EXPECT_EQ(LinesSaying("DOWN CALLED"), downs + (line == "DOWN CALLED" ? 2 : 0));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerChangeUFOPositionTest, TheCruisingHeightIsTheVolumesOwn) {
  OnTriggerChangeUFOPosition& volume = Volume({0, 80, 0});
  EXPECT_EQ(volume.cruiseHeight, 36);
  volume.isUp = true;
  volume.cruiseHeight = 20;
  // Enters off-centre so that x and z can be seen to survive: only the height changes, from 80 to
  // the volume's own 20.
  Enter(*ufo, {3, 80, 1});
  ExpectNear(ufo->transform.Position(), {3, 20, 1});
}

TEST_F(OnTriggerChangeUFOPositionTest, OnlyTheUfoSetsAnEdgeOff) {
  const glm::vec3 at{0, 50, 0};
  Volume(at).isRight = true;
  // "ufo" differs from the real tag in case only, so the match must be case-sensitive.
  for (const char* tag : {"Untagged", "Player", "ufo", "break"}) {
    SCOPED_TRACE(tag);
    SceneObject& visitor = Box("Visitor", kAway, Motion::Kinematic);
    visitor.SetTag(tag);
    Enter(visitor, at);
    ExpectNear(visitor.transform.Position(), at, 1e-4f, "the visitor stays");
    // The volume holds its own reference to the UFO, so a wrong visitor could also move the UFO
    // from afar; both positions are checked.
    ExpectNear(ufo->transform.Position(), kAway, 1e-4f, "the UFO stays");
    world.Destroy(visitor);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::game
