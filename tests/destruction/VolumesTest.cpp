/*
 * Sends tagged boxes into trigger volumes and checks what each volume does to them or to the
 * scene. The removal and destroy-other volumes are tested with boxes dropped through them at a
 * fixed speed. The switch volume is tested with kinematic boxes placed inside by hand, which
 * allows a contact to be repeated at will. Each move is followed by steps, because the physics
 * reports contacts only while stepping.
 */
#include <string>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "destruction/OnTriggerDestroOther.h"
#include "destruction/OnTriggerDestroyBreakables.h"
#include "destruction/OnTriggerDisableObjectThis.h"

namespace rubble::game {
namespace {

using test::DestructionTest;
using test::Motion;

// The removal, destroy-other and switch volumes, each a static trigger that things enter.
class VolumesTest : public DestructionTest {
protected:
  // A 4 unit cube reaching 2 to each side of `at`; with a parent it becomes a child, which the
  // switch volume needs.
  SceneObject& Volume(const std::string& name, glm::vec3 at, SceneObject* parent = nullptr) {
    return Box(name, at, Motion::Static, true, {4, 4, 4}, parent);
  }
  // A box tagged `tag` dropped through the volume at `at` from 5 units above.
  SceneObject& DropThrough(const std::string& tag, glm::vec3 at) {
    // At 25 units a second the box falls 0.5 a step. Its lower face meets the top of the volume in
    // the sixth step.
    return Projectile(tag, tag, at + glm::vec3(0, 5, 0), {0, -25, 0});
  }
};

TEST_F(VolumesTest, ARemovalVolumeTakesTheColliderOfWhatIsTaggedBreakAndNothingElse) {
  Volume("Remover", {0, 0, 0}).AddComponent<OnTriggerDestroyBreakables>();
  // A floor under the volume shows which of them still collide.
  Box("Floor", {0, -6, 0}, Motion::Static, false, {20, 1, 20});
  const struct {
    const char* tag;
    bool losesCollider;
  } cases[] = {{"break", true}, {"break2", false}, {"Hit", false}, {"Untagged", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    Ref<SceneObject> dropped = &DropThrough(c.tag, {0, 0, 0});
    // Forty steps are 20 units of free fall, from 5 down to -15. The floor's top is at -5.5, so a
    // box that still collides stays above -7.
    Steps(40);
    ASSERT_TRUE(dropped) << "the object itself stays";
    EXPECT_EQ(!dropped->GetComponent<BoxCollider>(), c.losesCollider);
    // Without its collider it falls through the floor; with it, it lands.
    EXPECT_EQ(dropped->transform.Position().y < -7, c.losesCollider);
    // Removed so that the next box does not land on this one; the step lets the removal take
    // effect.
    world.Destroy(*dropped);
    Steps(1);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(VolumesTest, ADestroyOtherVolumeDestroysWhateverEnters) {
  Volume("Pit", {0, 0, 0}).AddComponent<OnTriggerDestroOther>();
  for (const char* tag : {"break", "Hit", "Player", "Untagged"}) {
    SCOPED_TRACE(tag);
    Ref<SceneObject> dropped = &DropThrough(tag, {0, 0, 0});
    // Eight steps take the box 4 down, well into the volume but not through it.
    Steps(8);
    EXPECT_FALSE(dropped);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(VolumesTest, ASwitchVolumeActsOnPlayerContactsOnceOrEachTimeAndSwitchesItsParentOff) {
  for (const bool hasMutipleTime : {false, true}) {
    SCOPED_TRACE(hasMutipleTime ? "hasMutipleTime" : "once");
    // The rounds are 30 apart because the Player of the first one stays in the scene.
    const float x = hasMutipleTime ? 30 : 0;
    SceneObject& room = world.CreateObject("Room");
    OnTriggerDisableObjectThis& volume =
        Volume("Switch", {x, 0, 0}, &room).AddComponent<OnTriggerDisableObjectThis>();
    SceneObject& lamp = world.CreateObject("Lamp");
    lamp.SetActive(false);
    volume.hasObjToEnable = true;
    volume.obj = &lamp;
    volume.hasMutipleTime = hasMutipleTime;
    // Kinematic bodies stay where they are put. Both start 20 away from the volume, so the step
    // below registers them outside it.
    SceneObject& player = Box("Player", {x, 20, 0}, Motion::Kinematic);
    player.SetTag("Player");
    SceneObject& visitor = Box("Visitor", {x, -20, 0}, Motion::Kinematic);
    Steps(1);

    visitor.transform.SetPosition({x, 0, 0});
    Steps(2);
    EXPECT_TRUE(room.IsActiveSelf()) << "only the Player switches it";
    EXPECT_FALSE(lamp.IsActiveSelf());

    player.transform.SetPosition({x, 0, 0});
    Steps(2);
    EXPECT_TRUE(lamp.IsActiveSelf());
    EXPECT_FALSE(room.IsActiveSelf());

    // Back on with the Player still inside: a new contact.
    lamp.SetActive(false);
    room.SetActive(true);
    Steps(2);
    // Used once, the volume ignores the new contact: the room stays on and the lamp off. With
    // hasMutipleTime it acts again and both are reversed.
    EXPECT_EQ(room.IsActiveSelf(), !hasMutipleTime);
    EXPECT_EQ(lamp.IsActiveSelf(), hasMutipleTime);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Without a parent there is nothing to switch off. The contact is reported as an error and must
// not count as the volume's one use.
TEST_F(VolumesTest, ASwitchVolumeWithoutAParentFailsWithoutSwitchingAndStaysArmed) {
  OnTriggerDisableObjectThis& volume = Volume("Switch", {0, 0, 0}).AddComponent<OnTriggerDisableObjectThis>();
  SceneObject& player = Box("Player", {0, 20, 0}, Motion::Kinematic);
  player.SetTag("Player");
  Steps(1);
  player.transform.SetPosition({0, 0, 0});
  Steps(2);
  EXPECT_TRUE(ErrorSays("no parent object to deactivate"));
  EXPECT_TRUE(volume.Owner().IsActiveSelf());

  // Placed under a parent, the next contact switches it.
  SceneObject& room = world.CreateObject("Room");
  volume.OwnerTransform().SetParent(&room.transform);
  // The Player has to leave before it can enter again, and the steps in between let the physics
  // notice that it left.
  player.transform.SetPosition({0, 20, 0});
  Steps(2);
  player.transform.SetPosition({0, 0, 0});
  Steps(2);
  EXPECT_FALSE(room.IsActiveSelf());
}

}  // namespace
}  // namespace rubble::game
