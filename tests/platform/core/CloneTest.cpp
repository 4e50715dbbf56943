/*
 * Clones objects and checks what the copy shares with its source and what it gets anew.
 * MakeTemplate() builds a small tree whose component refers to objects inside and outside of it;
 * after Clone() the tests follow those references, compare the copied fields and read the journal
 * for the order of the start-up hooks. They also cover an inactive template, a parent for the
 * clone, a live object used as the source and a template that was moved.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CloneTest : public EngineTest {
protected:
  // A template whose behaviour points at its own child, its own recorder and an outside object.
  struct Fixture {
    SceneObject* original;
    SceneObject* child;
    SceneObject* outside;
  };
  Fixture MakeTemplate() {
    SceneObject& outside = world.CreateObject("Outside");
    SceneObject& root = world.CreateTemplateObject("Rocket");
    SceneObject& child = world.CreateTemplateObject("Flame", &root);
    child.transform.SetLocalPosition({0, -1, 0});
    root.SetTag("break");
    auto& recorder = root.AddComponent<TestRecorder>();
    recorder.label = "rocket";
    auto& links = root.AddComponent<TestLinks>();
    links.object = &child;
    links.transform = &child.transform;
    links.recorder = &recorder;
    links.objects = {&child, &outside, &root};
    links.speed = 7;
    // Unlike speed above, this value must not reach the clone, which starts at 0.
    links.runtimeCounter = 42;
    links.SetEnabled(false);
    return {&root, &child, &outside};
  }
};

TEST_F(CloneTest, ReferencesInsideTheTemplatePointIntoTheCloneAndOutsideOnesStay) {
  const Fixture fixture = MakeTemplate();
  SceneObject& clone = world.Clone(*fixture.original, {10, 0, 5}, EulerDegrees({0, 90, 0}));
  ASSERT_EQ(clone.transform.ChildCount(), 1u);
  SceneObject& clonedChild = clone.transform.Child(0).Owner();
  auto links = clone.GetComponent<TestLinks>();
  auto recorder = clone.GetComponent<TestRecorder>();

  EXPECT_EQ(links->object.Get(), &clonedChild);
  EXPECT_EQ(links->transform.Get(), &clonedChild.transform);
  EXPECT_EQ(links->recorder.Get(), recorder.Get());
  // The list keeps its order, with the child and the root replaced by their copies and the outside
  // object left as it is.
  EXPECT_THAT(links->objects, ElementsAre(Ref<SceneObject>(&clonedChild), Ref<SceneObject>(fixture.outside),
                                          Ref<SceneObject>(&clone)));
  EXPECT_EQ(links->speed, 7);
  EXPECT_EQ(links->runtimeCounter, 0) << "run-time state starts fresh";
  EXPECT_FALSE(links->IsEnabled());
  EXPECT_EQ(recorder->label, "rocket");
  EXPECT_EQ(clone.Tag(), "break");
  EXPECT_FALSE(clone.IsTemplate());

  // The child sits at (0, -1, 0), on the axis of the 90 degree turn, so the turn leaves it
  // straight below the clone's root at (10, 0, 5).
  const glm::vec3 childAt = clonedChild.transform.Position();
  EXPECT_NEAR(childAt.x, 10, 1e-5);
  EXPECT_NEAR(childAt.y, -1, 1e-5);
  EXPECT_NEAR(childAt.z, 5, 1e-5);
}

TEST_F(CloneTest, TheCloneWakesInsideCloneAndTheTemplateNeverDoes) {
  const Fixture fixture = MakeTemplate();
  Frames(3);
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "templates are inert";

  world.Clone(*fixture.original, {0, 0, 0}, {1, 0, 0, 0});
  // Both hooks have run by the time Clone() returns; Start waits for the next frame.
  EXPECT_THAT(TakeJournal(), ElementsAre("rocket.Awake", "rocket.OnEnable"));
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("rocket.Start"));
}

TEST_F(CloneTest, AnInactiveTemplateGivesAnInactiveCloneUnderTheGivenParent) {
  const Fixture fixture = MakeTemplate();
  fixture.original->SetActive(false);
  SceneObject& holder = world.CreateObject("Holder");
  holder.transform.SetPosition({100, 0, 0});
  SceneObject& clone = world.Clone(*fixture.original, {101, 0, 0}, {1, 0, 0, 0}, &holder);
  EXPECT_FALSE(clone.IsActiveSelf());
  EXPECT_EQ(clone.transform.Parent(), &holder.transform);
  // The position passed to Clone() is in world space: 101 under a holder at 100 leaves a local x
  // of 1.
  EXPECT_NEAR(clone.transform.LocalPosition().x, 1, 1e-5);
  // Nothing wakes in an inactive clone. The hooks held back here run when it is activated below.
  EXPECT_THAT(TakeJournal(), IsEmpty());
  clone.SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("rocket.Awake", "rocket.OnEnable"));
}

TEST_F(CloneTest, ALiveObjectServesAsATemplateWithItsCurrentValues) {
  SceneObject& live = world.CreateObject("Live");
  auto& links = live.AddComponent<TestLinks>();
  links.count = 9;
  links.object = &live;
  SceneObject& copy = world.Clone(live);
  EXPECT_EQ(copy.GetComponent<TestLinks>()->count, 9);
  // A reference of the object to itself is led to the copy, as it is for templates.
  EXPECT_EQ(copy.GetComponent<TestLinks>()->object.Get(), &copy);
  // The live object and its copy; cloning without a parent makes the copy a root.
  EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(CloneTest, AMovedTemplateStillClonesWhereAsked) {
  const Fixture fixture = MakeTemplate();
  fixture.original->transform.SetPosition({0, 56.1f, 0});
  SceneObject& clone = world.Clone(*fixture.original, fixture.original->transform.Position(),
                                   fixture.original->transform.Rotation());
  EXPECT_NEAR(clone.transform.Position().y, 56.1f, 1e-4);
  // The clone is a separate object; its source stays a template.
  EXPECT_TRUE(fixture.original->IsTemplate());
}

}  // namespace
}  // namespace rubble::test
