/*
 * Checks how a contact ends when one side is switched off, deactivated or destroyed, and how
 * listeners that join during a contact learn of it. ContactEndingTest ends an overlapping pair
 * between steps and expects silence, then a fresh enter if that side comes back.
 * ContactReactionTest makes the change inside the callback, while the other side may still be
 * waiting to hear. TakeEvents empties the journal, so an expectation covers just what happened
 * since the last call.
 */
#include <gmock/gmock.h>

#include "PhysicsTest.h"

namespace rubble::test {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::UnorderedElementsAre;

enum class Ending { SwitchOffCollider, DeactivateObject, DestroyObject };

struct EndingCase {
  const char* name;
  Ending ending;
  bool onZone;  // the static trigger's side, else the visiting body's
};

// A visiting body inside a static trigger zone, both listening.
class ContactEndingTest : public PhysicsTest, public ::testing::WithParamInterface<EndingCase> {
protected:
  // The zone spans -1 to 1 along x and the visitor sits at 0.5, so they overlap before the first
  // step and the contact begins without any movement.
  void SetUp() override {
    zone = &Box("Zone", {0, 0, 0}, Motion::Static, true, {2, 2, 2});
    visitor = &Box("Visitor", {0.5f, 0, 0}, Motion::Dynamic);
    zone->AddComponent<ContactProbe>();
    visitor->AddComponent<ContactProbe>();
  }

  SceneObject* zone = nullptr;
  SceneObject* visitor = nullptr;
};

TEST_P(ContactEndingTest, DropsThePairWithoutAWordAndANewContactBeginsAfresh) {
  const EndingCase& ending = GetParam();
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Zone.TriggerEnter(Visitor)", "Visitor.TriggerEnter(Zone)"));

  SceneObject& side = ending.onZone ? *zone : *visitor;
  // Taken before the ending so it can tell afterwards whether the object is gone; the plain
  // reference must not be used once the destruction has been carried out.
  Ref<SceneObject> sideRef(&side);
  switch (ending.ending) {
    case Ending::SwitchOffCollider: side.GetComponent<BoxCollider>()->SetEnabled(false); break;
    case Ending::DeactivateObject: side.SetActive(false); break;
    case Ending::DestroyObject: world.Destroy(side); break;
  }
  Steps(3);
  EXPECT_THAT(TakeEvents(), IsEmpty()) << "no exit, to either side";

  switch (ending.ending) {
    case Ending::SwitchOffCollider: side.GetComponent<BoxCollider>()->SetEnabled(true); break;
    case Ending::DeactivateObject: side.SetActive(true); break;
    // A destroyed side cannot come back, so the case ends here, with one of the two simulated
    // objects left.
    case Ending::DestroyObject:
      EXPECT_FALSE(sideRef);
      EXPECT_EQ(physics.SimulatedObjectCount(), 1u);
      return;
  }
  // A pair that had merely been kept quiet would report nothing now; the second enter on both
  // sides shows it was forgotten.
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Zone.TriggerEnter(Visitor)", "Visitor.TriggerEnter(Zone)"));
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ContactEndingTest,
                         ::testing::Values(EndingCase{"SwitchOffZone", Ending::SwitchOffCollider, true},
                                           EndingCase{"SwitchOffVisitor", Ending::SwitchOffCollider, false},
                                           EndingCase{"DeactivateZone", Ending::DeactivateObject, true},
                                           EndingCase{"DeactivateVisitor", Ending::DeactivateObject, false},
                                           EndingCase{"DestroyZone", Ending::DestroyObject, true},
                                           EndingCase{"DestroyVisitor", Ending::DestroyObject, false}),
                         [](const ::testing::TestParamInfo<EndingCase>& param) { return std::string(param.param.name); });

// What a side does on hearing the contact, while the other side has yet to hear it.
enum class Reaction { DeactivateOther, SwitchOffOwnCollider, DestroyOther };

struct ReactionCase {
  const char* name;
  Reaction reaction;
  std::size_t heard;  // how many of the two sides hear the contact
};

class ContactReactionTest : public PhysicsTest, public ::testing::WithParamInterface<ReactionCase> {};

// Either side may hear first, so just the number of lines is checked. With DeactivateOther, the
// first listener deactivates the second, whose turn is then skipped: one line, not two.
TEST_P(ContactReactionTest, IsSafeAndWhatItEndedHearsNothingMore) {
  const ReactionCase& reaction = GetParam();
  SceneObject& zone = Box("Zone", {0, 0, 0}, Motion::Static, true, {2, 2, 2});
  SceneObject& visitor = Box("Visitor", {0.5f, 0, 0}, Motion::Dynamic);
  // The returned callable outlives this call. The objects are captured by reference and must stay
  // alive until the probes run, while the enum value is copied under a name that hides the
  // ReactionCase.
  const auto react = [&](SceneObject& self, SceneObject& other) {
    return [&, reaction = reaction.reaction] {
      switch (reaction) {
        case Reaction::DeactivateOther: other.SetActive(false); break;
        case Reaction::SwitchOffOwnCollider: self.GetComponent<BoxCollider>()->SetEnabled(false); break;
        case Reaction::DestroyOther: world.Destroy(other); break;
      }
    };
  };
  zone.AddComponent<ContactProbe>().react = react(zone, visitor);
  visitor.AddComponent<ContactProbe>().react = react(visitor, zone);

  Steps(1);
  EXPECT_THAT(TakeEvents(), SizeIs(reaction.heard));
  Steps(3);
  EXPECT_THAT(TakeEvents(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryReaction, ContactReactionTest,
    ::testing::Values(ReactionCase{"DeactivateOther", Reaction::DeactivateOther, 1},
                      ReactionCase{"SwitchOffOwnCollider", Reaction::SwitchOffOwnCollider, 1},
                      // Destruction waits for the end of the frame, so both still hear.
                      ReactionCase{"DestroyOther", Reaction::DestroyOther, 2}),
    [](const ::testing::TestParamInfo<ReactionCase>& param) { return std::string(param.param.name); });

class ContactListenerTest : public PhysicsTest {};

TEST_F(ContactListenerTest, ABehaviourAddedDuringAContactHearsItBegin) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, Motion::Static, true, {2, 2, 2});
  SceneObject& visitor = Box("Visitor", {0.5f, 0, 0}, Motion::Dynamic);
  Steps(2);
  visitor.AddComponent<ContactProbe>();
  Steps(1);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Visitor.TriggerEnter(Zone)"));
  // The zone starts to listen and the visitor leaves before the next step, so the zone hears the
  // exit without ever having heard the enter.
  zone.AddComponent<ContactProbe>();
  visitor.transform.SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Zone.TriggerExit(Visitor)", "Visitor.TriggerExit(Zone)"));
}

TEST_F(ContactListenerTest, ABehaviourThatTakesAnothersPlaceInOneFrameHearsTheContact) {
  Box("Zone", {0, 0, 0}, Motion::Static, true, {2, 2, 2});
  SceneObject& visitor = Box("Visitor", {0.5f, 0, 0}, Motion::Dynamic);
  TestRecorder& deaf = visitor.AddComponent<TestRecorder>();
  Steps(2);
  // As many components as before once the frame ends, but one of them listens now.
  visitor.AddComponent<ContactProbe>();
  // Destruction is carried out at the end of a frame, so the frame of zero length below removes
  // the recorder before the next steps.
  world.Destroy(deaf);
  Frames(1, 0.0);
  TakeEvents();
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Visitor.TriggerEnter(Zone)"));
}

}  // namespace
}  // namespace rubble::test
