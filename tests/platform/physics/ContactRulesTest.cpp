/*
 * Pins down which pairs of colliders report contacts, to whom, and with what details.
 * ContactRulesTest takes each pairing of static, kinematic and dynamic, solid or trigger, through
 * touching, parting and touching again, and compares what the two probes wrote with the Heard
 * value in the table. ContactDeliveryTest follows a body with child colliders: an event reaches
 * the collider's object and the body's object, while the other side is told which collider it met
 * and which body carries it. A callback that throws must not keep the event from the other side.
 */
#include <gmock/gmock.h>

#include "PhysicsTest.h"

namespace rubble::test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// One side of a pair: what moves it and whether it is a trigger.
struct Side {
  Motion motion;
  bool trigger;
};

constexpr Side kStaticSolid{Motion::Static, false}, kStaticTrigger{Motion::Static, true};
constexpr Side kKinematicSolid{Motion::Kinematic, false}, kKinematicTrigger{Motion::Kinematic, true};
constexpr Side kDynamicSolid{Motion::Dynamic, false}, kDynamicTrigger{Motion::Dynamic, true};

// What both sides hear when they overlap.
enum class Heard { Nothing, Trigger, Collision };

struct PairCase {
  const char* name;
  Side a, b;
  Heard heard;
};

class ContactRulesTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ContactRulesTest, BothSidesHearOnceUntilThePairParts) {
  const PairCase& pair = GetParam();
  SceneObject& a = Box("A", {0, 0, 0}, pair.a.motion, pair.a.trigger);
  SceneObject& b = Box("B", {0.95f, 0, 0}, pair.b.motion, pair.b.trigger);
  a.AddComponent<ContactProbe>();
  b.AddComponent<ContactProbe>();

  Steps(6);
  // Serves exits as well: given TriggerExit, it expects A.TriggerExit(B) and B.TriggerExit(A), in
  // either order.
  const auto enter = [&](const char* what) {
    return UnorderedElementsAre(std::string("A.") + what + "(B)", std::string("B.") + what + "(A)");
  };
  switch (pair.heard) {
    case Heard::Nothing: EXPECT_THAT(TakeEvents(), IsEmpty()); break;
    case Heard::Trigger: EXPECT_THAT(TakeEvents(), enter("TriggerEnter")) << "once, however long they overlap"; break;
    case Heard::Collision: EXPECT_THAT(TakeEvents(), enter("CollisionEnter")) << "once, however long they touch"; break;
  }
  if (pair.heard == Heard::Trigger) {
    for (SceneObject* side : {&a, &b}) {
      // A side without a RigidBody has no velocity to check. The comparison is exact, so not even
      // a small push during the six steps would pass.
      if (Ref<RigidBody> body = side->GetComponent<RigidBody>()) {
        EXPECT_EQ(body->Velocity(), glm::vec3(0)) << side->Name() << " was pushed by a trigger";
      }
    }
  }

  b.transform.SetPosition({10, 0, 0});
  Steps(2);
  // Solid pairs part in silence: Heard::Collision takes the else branch along with Heard::Nothing.
  if (pair.heard == Heard::Trigger) EXPECT_THAT(TakeEvents(), enter("TriggerExit"));
  else EXPECT_THAT(TakeEvents(), IsEmpty());

  // Placed relative to a, not to the origin, because a collision may have pushed a away from where
  // it started.
  b.transform.SetPosition(a.transform.Position() + glm::vec3(0.95f, 0, 0));
  Steps(2);
  switch (pair.heard) {
    case Heard::Nothing: EXPECT_THAT(TakeEvents(), IsEmpty()); break;
    case Heard::Trigger: EXPECT_THAT(TakeEvents(), enter("TriggerEnter")) << "a new contact after parting"; break;
    case Heard::Collision: EXPECT_THAT(TakeEvents(), enter("CollisionEnter")) << "a new contact after parting"; break;
  }
}

// Six kinds of side give 21 unordered pairs, counting each kind with itself. A trigger on either
// side gives Trigger unless both are static; two solids give Collision if at least one is dynamic,
// else Nothing.
INSTANTIATE_TEST_SUITE_P(
    EverySide, ContactRulesTest,
    ::testing::Values(PairCase{"StaticSolidStaticSolid", kStaticSolid, kStaticSolid, Heard::Nothing},
                      PairCase{"StaticSolidStaticTrigger", kStaticSolid, kStaticTrigger, Heard::Nothing},
                      PairCase{"StaticTriggerStaticTrigger", kStaticTrigger, kStaticTrigger, Heard::Nothing},
                      PairCase{"StaticSolidKinematicSolid", kStaticSolid, kKinematicSolid, Heard::Nothing},
                      PairCase{"StaticSolidKinematicTrigger", kStaticSolid, kKinematicTrigger, Heard::Trigger},
                      PairCase{"StaticSolidDynamicSolid", kStaticSolid, kDynamicSolid, Heard::Collision},
                      PairCase{"StaticSolidDynamicTrigger", kStaticSolid, kDynamicTrigger, Heard::Trigger},
                      PairCase{"StaticTriggerKinematicSolid", kStaticTrigger, kKinematicSolid, Heard::Trigger},
                      PairCase{"StaticTriggerKinematicTrigger", kStaticTrigger, kKinematicTrigger, Heard::Trigger},
                      PairCase{"StaticTriggerDynamicSolid", kStaticTrigger, kDynamicSolid, Heard::Trigger},
                      PairCase{"StaticTriggerDynamicTrigger", kStaticTrigger, kDynamicTrigger, Heard::Trigger},
                      PairCase{"KinematicSolidKinematicSolid", kKinematicSolid, kKinematicSolid, Heard::Nothing},
                      PairCase{"KinematicSolidKinematicTrigger", kKinematicSolid, kKinematicTrigger, Heard::Trigger},
                      PairCase{"KinematicSolidDynamicSolid", kKinematicSolid, kDynamicSolid, Heard::Collision},
                      PairCase{"KinematicSolidDynamicTrigger", kKinematicSolid, kDynamicTrigger, Heard::Trigger},
                      PairCase{"KinematicTriggerKinematicTrigger", kKinematicTrigger, kKinematicTrigger, Heard::Trigger},
                      PairCase{"KinematicTriggerDynamicSolid", kKinematicTrigger, kDynamicSolid, Heard::Trigger},
                      PairCase{"KinematicTriggerDynamicTrigger", kKinematicTrigger, kDynamicTrigger, Heard::Trigger},
                      PairCase{"DynamicSolidDynamicSolid", kDynamicSolid, kDynamicSolid, Heard::Collision},
                      PairCase{"DynamicSolidDynamicTrigger", kDynamicSolid, kDynamicTrigger, Heard::Trigger},
                      PairCase{"DynamicTriggerDynamicTrigger", kDynamicTrigger, kDynamicTrigger, Heard::Trigger}),
    [](const ::testing::TestParamInfo<PairCase>& param) { return std::string(param.param.name); });

class ContactDeliveryTest : public PhysicsTest {};

TEST_F(ContactDeliveryTest, ACollidersBodyObjectHearsWithItAndTheOtherSideLearnsBoth) {
  SceneObject& ground = Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {20, 1, 20});
  ContactProbe& groundProbe = ground.AddComponent<ContactProbe>();
  SceneObject& car = world.CreateObject("Car");
  car.transform.SetPosition({0, 2, 0});
  car.AddComponent<ContactProbe>();
  RigidBody& body = car.AddComponent<RigidBody>();
  // Has no body of its own and belongs to the car's. Its underside is at 1.0 - 0.25 = 0.75, the
  // height it falls before touching the ground's top at 0.
  SceneObject& bumper = Box("Bumper", {0, 1.0f, 0}, Motion::Static, false, {1, 0.5f, 1}, &car);
  bumper.AddComponent<ContactProbe>();
  // Its underside at 1.5 reaches the zone's top at 0.9 after a fall of 0.6, before the bumper
  // lands. It carries no probe, so on this side the car alone journals the contact.
  SceneObject& sensor = Box("Sensor", {0, 2, 2}, Motion::Static, true, {1, 1, 1}, &car);
  SceneObject& zone = Box("Zone", {0, 0.6f, 2}, Motion::Static, true, {2, 0.6f, 2});
  zone.AddComponent<ContactProbe>();

  Steps(1);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  EXPECT_EQ(bumper.GetComponent<BoxCollider>()->AttachedRigidBody(), &body);
  EXPECT_EQ(sensor.GetComponent<BoxCollider>()->AttachedRigidBody(), &body);

  // The car falls 0.75 m before the bumper meets the ground, and its sensor reaches the zone.
  std::vector<std::string> heard;
  // Falling 0.75 m takes about 0.39 s, roughly 20 steps of 0.02 s, so 40 leave room for the
  // landing and for a repeated event to show up.
  for (int i = 0; i < 40; ++i) {
    Steps(1);
    for (std::string& line : TakeEvents()) heard.push_back(std::move(line));
  }
  // Ground and zone each hear the child collider that touched them, with no second line for the
  // car, though the car hears both contacts itself.
  EXPECT_THAT(heard, UnorderedElementsAre("Bumper.CollisionEnter(Ground)", "Car.CollisionEnter(Ground)",
                                          "Ground.CollisionEnter(Bumper)", "Car.TriggerEnter(Zone)",
                                          "Zone.TriggerEnter(Sensor)"));

  // The object reported is the one that holds the collider, here the bumper; the car is reached
  // through the rigid body.
  const Collision& hit = groundProbe.last;
  EXPECT_EQ(hit.collider, bumper.GetComponent<BoxCollider>().Get());
  EXPECT_EQ(hit.rigidBody, &body);
  EXPECT_EQ(hit.object, &bumper);
  EXPECT_NEAR(hit.point.y, 0, 0.05f);
  EXPECT_NEAR(hit.normal.y, -1, 1e-3f) << "from the car towards the ground";
  // Falling 0.75 m: about 3.8 m/s, downwards, relative to the ground.
  EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2 * 9.81f * 0.75f), 0.3f);
  // The same contact from the other side: normal and relative velocity change sign, and the body
  // is null because the ground has none.
  const Collision& felt = bumper.GetComponent<ContactProbe>()->last;
  EXPECT_EQ(felt.rigidBody, nullptr);
  EXPECT_EQ(felt.object, &ground);
  EXPECT_NEAR(felt.normal.y, 1, 1e-3f);
  EXPECT_NEAR(felt.relativeVelocity.y, std::sqrt(2 * 9.81f * 0.75f), 0.3f);
}

TEST_F(ContactDeliveryTest, AFailingCallbackIsLoggedAndTheOtherSideStillHears) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, Motion::Static, true);
  // The zone's line is still expected in the journal, so the probe has to record the event before
  // it runs the throwing react.
  zone.AddComponent<ContactProbe>().react = [] { throw std::runtime_error("broken sensor"); };
  SceneObject& visitor = Box("Visitor", {0.5f, 0, 0}, Motion::Dynamic);
  visitor.AddComponent<ContactProbe>();
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Zone.TriggerEnter(Visitor)", "Visitor.TriggerEnter(Zone)"));
  EXPECT_TRUE(log.Contains("broken sensor", LogLevel::Error));
}

}  // namespace
}  // namespace rubble::test
