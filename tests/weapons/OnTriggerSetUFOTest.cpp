#include <gmock/gmock.h>

#include "platform/physics/PhysicsTest.h"
#include "support/VectorExpect.h"
#include "weapons/OnTriggerChangeUFOPosition.h"
#include "weapons/OnTriggerSetUFO.h"

namespace rubble::game {

namespace {

using test::ExpectNear;
using test::Motion;
using test::PhysicsTest;

// A right-hand boundary at the origin that no UFO was pointed at, the setter before it.
class OnTriggerSetUFOTest : public PhysicsTest {
protected:
  OnTriggerSetUFOTest() {
    SceneObject& volume = Box("Edge", {0, 0, 0}, Motion::Static, true, {10, 10, 10});
    OnTriggerSetUFO& setter = volume.AddComponent<OnTriggerSetUFO>();
    edge = &volume.AddComponent<OnTriggerChangeUFOPosition>();
    edge->isRight = true;
    setter.boundary = edge;
  }

  SceneObject& Visitor(const char* tag, glm::vec3 at) {
    SceneObject& visitor = Box("Visitor", at, Motion::Kinematic);
    visitor.SetTag(tag);
    return visitor;
  }
  // Steps once where the visitor stands, then puts it in the volume and lets the contact come.
  void Enter(SceneObject& visitor) {
    Steps(1);
    visitor.transform.SetPosition({0, 0, 0});
    Steps(2);
  }

  OnTriggerChangeUFOPosition* edge = nullptr;
};

TEST_F(OnTriggerSetUFOTest, EachSaucerThatEntersIsTheOneShiftedAndOthersAreNot) {
  SceneObject& first = Visitor("UFO", {100, 0, 0});
  SceneObject& second = Visitor("UFO", {200, 0, 0});
  Enter(first);
  ExpectNear(first.transform.Position(), {0, 0, -130}, 1e-4f, "the first is shifted");
  Enter(second);
  ExpectNear(second.transform.Position(), {0, 0, -130}, 1e-4f, "then the second");
  ExpectNear(first.transform.Position(), {0, 0, -130}, 1e-4f, "and not the first again");

  SceneObject& other = Visitor("break", {300, 0, 0});
  Enter(other);
  EXPECT_EQ(edge->ufo.Get(), &second) << "only a UFO takes the boundary";
  ExpectNear(other.transform.Position(), {0, 0, 0});
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::game
