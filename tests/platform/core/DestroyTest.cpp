/*
 * Checks that a destroy request is only noted when made and carried out at the end of a frame. The
 * tests build objects, clear the journal of wake-up lines, call Destroy, then run frames and
 * compare the callbacks written. Ref handles taken beforehand show when the target is gone.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, HappensAtTheEndOfTheFrameWithChildrenAndTeardownCallbacks) {
  TestRecorder& parent = Recorded("P");
  TestRecorder& child = Recorded("C", &parent.Owner());
  child.Owner().SetActive(true);
  parent.Owner().SetActive(true);
  Frames(1, 0.005);  // Starts, and no physics step
  TakeJournal();
  Ref<SceneObject> parentRef(&parent.Owner());
  // Handles are taken before the request, since the plain references parent and child dangle once
  // the frame ends.
  Ref<TestRecorder> childRef(&child);

  world.Destroy(parent.Owner());
  world.Destroy(parent.Owner());  // asking twice is harmless
  EXPECT_TRUE(parentRef) << "the object still exists until the end of the frame";
  EXPECT_TRUE(parentRef->IsDestroyRequested());
  EXPECT_THAT(TakeJournal(), IsEmpty());

  Frames(1, 0.005);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.Update", "C.Update", "P.OnDisable", "C.OnDisable", "P.OnDestroy",
                                         "C.OnDestroy"))
      << "the doomed objects still get this frame's Update";
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(world.Roots().empty());
  EXPECT_THROW(parentRef->Name(), MissingReferenceError);
}

TEST_F(DestroyTest, ADelayInGameTimeWaitsAndStandsStillWhilePaused) {
  SceneObject& object = world.CreateObject("Delayed");
  Ref<SceneObject> ref(&object);
  world.Destroy(object, 0.5f);
  // 29 frames of 1/60 s make about 0.483 s, just short of the delay. The 100 paused frames add
  // nothing, so one more frame reaches 0.5 s.
  Frames(29);
  EXPECT_TRUE(ref);
  engine.Clock().SetTimeScale(0);
  Frames(100);
  EXPECT_TRUE(ref);
  engine.Clock().SetTimeScale(1);
  Frames(1);
  EXPECT_FALSE(ref) << "destroyed once 0.5 s of game time had passed";
}

TEST_F(DestroyTest, AnInactiveObjectIsDestroyedWithoutOnDisable) {
  TestRecorder& recorder = Recorded("R");
  recorder.Owner().SetActive(true);
  recorder.Owner().SetActive(false);
  TakeJournal();
  world.Destroy(recorder.Owner());
  Frames(1);
  // OnDisable already ran at SetActive(false), so only the OnDestroy that pairs with Awake is
  // left.
  EXPECT_THAT(TakeJournal(), ElementsAre("R.OnDestroy"));
}

TEST_F(DestroyTest, NeverAwokenObjectsGetNoCallbacksAtAll) {
  // Recorded hands back an inactive object. Without Awake there is nothing for OnDestroy to undo.
  TestRecorder& recorder = Recorded("R");
  world.Destroy(recorder.Owner());
  Frames(1);
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(DestroyTest, AComponentAloneLeavesItsObject) {
  TestRecorder& recorder = Recorded("R");
  recorder.Owner().SetActive(true);
  // Fetched now because recorder no longer exists after the frame, while its object does.
  SceneObject& object = recorder.Owner();
  TakeJournal();
  Ref<TestRecorder> ref(&recorder);
  world.Destroy(recorder);
  Frames(1);
  EXPECT_THAT(TakeEvents(), ElementsAre("R.Start", "R.OnDisable", "R.OnDestroy"));
  EXPECT_FALSE(ref);
  EXPECT_TRUE(object.Components().empty());
  EXPECT_TRUE(object.IsActiveInHierarchy());
}

TEST_F(DestroyTest, TheTransformCannotBeDestroyedApart) {
  SceneObject& object = world.CreateObject("Kept");
  world.Destroy(object.transform);
  Frames(1);
  EXPECT_EQ(world.Roots().size(), 1u);
  EXPECT_TRUE(log.Contains("Cannot destroy the transform", LogLevel::Error));
}

}  // namespace
}  // namespace rubble::test
