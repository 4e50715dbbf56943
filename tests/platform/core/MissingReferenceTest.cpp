/*
 * Checks what happens when a behaviour uses an empty reference or one whose object was destroyed.
 * The use throws, the engine catches it around that one callback or operation, and the log names
 * the type, the callback, the object's path and the field. Other behaviours and later frames carry
 * on.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;

/// Uses its references in Update, writing a line before and after.
class TestCareless : public Behaviour {
  RUBBLE_COMPONENT(TestCareless)
public:
  void Update() override {
    Journal().push_back("before");
    // at() checks the range, so a list with fewer than two entries throws too.
    if (useList) panels.at(1)->SetActive(true);
    else loading->SetActive(true);
    Journal().push_back("after");
  }
  void Press() { loading->SetActive(true); }
  Ref<SceneObject> loading;
  std::vector<Ref<SceneObject>> panels;
  bool useList = false;
};
// The names given here are the ones the expected log lines carry.
RUBBLE_REGISTER(TestCareless, type) {
  type.Field("loading", &TestCareless::loading)
      .Field("panels", &TestCareless::panels)
      .Field("useList", &TestCareless::useList)
      .Op("Press", &TestCareless::Press);
}

class MissingReferenceTest : public EngineTest {
protected:
  TestCareless& MakeCareless() {
    // The parent makes the logged path "Menus/Manager", which tells a full path from a bare name.
    SceneObject& holder = world.CreateObject("Menus");
    return world.CreateObject("Manager", &holder).AddComponent<TestCareless>();
  }
};

TEST_F(MissingReferenceTest, SkipsTheRestOfThatCallbackOnlyAndNamesTheField) {
  TestCareless& careless = MakeCareless();
  TestRecorder& bystander = Recorded("other");
  bystander.Owner().SetActive(true);
  Frames(2, 0.005);
  EXPECT_THAT(TakeEvents(), ElementsAre("other.Awake", "other.OnEnable", "other.Start", "before", "before"))
      << "each frame's Update stops at the failure and the next frame tries again";
  // One error for each of the two frames; repeats are not merged.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains(
      "MissingReferenceError in TestCareless.Update on \"Menus/Manager\", field loading: the reference is empty",
      LogLevel::Error));

  SceneObject& target = world.CreateObject("Loading");
  // Switched off first, so that being active later proves Update got through.
  target.SetActive(false);
  careless.loading = &target;
  Frames(1, 0.005);
  EXPECT_THAT(TakeEvents(), ElementsAre("before", "after"));
  EXPECT_TRUE(target.IsActiveInHierarchy());
}

TEST_F(MissingReferenceTest, ADestroyedListEntryIsNamedWithItsIndex) {
  TestCareless& careless = MakeCareless();
  SceneObject& first = world.CreateObject("First");
  SceneObject& second = world.CreateObject("Second");
  careless.panels = {&first, &second};
  careless.useList = true;
  world.Destroy(second);
  // Two frames are needed. The first Update still finds Second, which goes only at that frame's
  // end; the second Update fails.
  Frames(2, 0.005);
  EXPECT_TRUE(log.Contains("field panels[1]: the reference is empty or its object was destroyed", LogLevel::Error));
}

TEST_F(MissingReferenceTest, AFailingOperationIsCaughtAtItsBoundary) {
  TestCareless& careless = MakeCareless();
  // Keeps Update out of play, so the logged error can only come from Press.
  careless.SetEnabled(false);
  const OperationInfo* press = careless.Type().FindOperation("Press");
  ASSERT_NE(press, nullptr);
  EXPECT_FALSE(InvokeOperation(careless, *press, {}));
  EXPECT_TRUE(log.Contains("TestCareless.Press on \"Menus/Manager\", field loading", LogLevel::Error));
}

}  // namespace
}  // namespace rubble::test
