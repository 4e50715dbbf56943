/*
 * Pins down when and in which order behaviours get their callbacks. Activation runs Awake and
 * OnEnable inside the call, parents first. The next frame runs Start, then the fixed steps that
 * are due, then Update. Recorders write these calls to a shared journal, which TakeJournal returns
 * and empties, so each check sees only what came after the last one. Small helper behaviours
 * change the scene from inside a callback or read the clock there.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Makes an object with a recorder on its first Update.
class TestSpawner : public Behaviour {
  RUBBLE_COMPONENT(TestSpawner)
public:
  void Update() override {
    if (spawned) return;
    spawned = true;
    SceneObject& made = GetWorld().CreateObject("Spawned");
    // New objects are active, and adding a component to one wakes it at once. Switching it off
    // first lets the label be set before Awake writes its line, which would otherwise read
    // "recorder.Awake".
    made.SetActive(false);
    made.AddComponent<TestRecorder>().label = "spawned";
    made.SetActive(true);
  }
  bool spawned = false;
};
RUBBLE_REGISTER(TestSpawner, type) {}

/// Deactivates another object from its OnEnable.
class TestSwitchOff : public Behaviour {
  RUBBLE_COMPONENT(TestSwitchOff)
public:
  void OnEnable() override {
    // An empty reference is skipped here, since using it would throw.
    if (target) target->SetActive(false);
  }
  Ref<SceneObject> target;
};
RUBBLE_REGISTER(TestSwitchOff, type) { type.Field("target", &TestSwitchOff::target); }

// Notes what the clock's frame time reads in the fixed step and in the frame.
class TestClockReader : public Behaviour {
  RUBBLE_COMPONENT(TestClockReader)
public:
  void FixedUpdate() override { inFixedStep = Clock().FrameTime(); }
  void Update() override { inFrame = Clock().FrameTime(); }

  // -1 is no possible frame time, so it shows that the callback never ran.
  float inFixedStep = -1;
  float inFrame = -1;
};

RUBBLE_REGISTER(TestClockReader, type) {}

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, ActivationCascadesParentFirstInsideTheCallAndStartWaitsForTheFrame) {
  TestRecorder& parent = Recorded("P");
  TestRecorder& a = Recorded("A", &parent.Owner());
  Recorded("A1", &a.Owner());
  TestRecorder& b = Recorded("B", &parent.Owner());
  TestRecorder& hidden = Recorded("H", &parent.Owner());
  for (TestRecorder* child : {&a, &b}) child->Owner().SetActive(true);
  // Child(0) is A1, the only child of A.
  a.Owner().transform.Child(0).Owner().SetActive(true);
  EXPECT_THAT(TakeJournal(), IsEmpty()) << "nothing below an inactive parent wakes";

  parent.Owner().SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.Awake", "P.OnEnable", "A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable",
                                         "B.Awake", "B.OnEnable"));
  // H was never switched on itself, so activating its parent leaves it asleep.
  EXPECT_FALSE(hidden.Owner().IsActiveInHierarchy());

  // Start, FixedUpdate and Update are three full passes over the objects, not three calls per
  // object.
  Frames(1, 0.02);  // one physics step
  EXPECT_THAT(TakeJournal(), ElementsAre("P.Start", "A.Start", "A1.Start", "B.Start", "P.FixedUpdate", "A.FixedUpdate",
                                         "A1.FixedUpdate", "B.FixedUpdate", "P.Update", "A.Update", "A1.Update",
                                         "B.Update"));

  parent.Owner().SetActive(false);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.OnDisable", "A.OnDisable", "A1.OnDisable", "B.OnDisable"));
  EXPECT_FALSE(a.Owner().IsActiveInHierarchy());
  // An object's own flag survives its parent's deactivation, which is how the cascade knows whom
  // to wake again.
  EXPECT_TRUE(a.Owner().IsActiveSelf());
  Frames(3);
  EXPECT_THAT(TakeJournal(), IsEmpty());

  parent.Owner().SetActive(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("P.OnEnable", "A.OnEnable", "A1.OnEnable", "B.OnEnable"))
      << "Awake and Start run once in a lifetime";
}

TEST_F(LifecycleTest, ACallbackThatDeactivatesALaterObjectSpareItsCallbacks) {
  SceneObject& root = world.CreateObject("Root");
  root.SetActive(false);
  SceneObject& first = world.CreateObject("First", &root);
  TestRecorder& second = Recorded("Second", &root);
  second.Owner().SetActive(true);
  // Root is still inactive, so adding the component does not run OnEnable yet and the target can
  // be set first.
  first.AddComponent<TestSwitchOff>().target = &second.Owner();

  root.SetActive(true);
  // Second is switched off before the cascade reaches it, so not even Awake runs.
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_FALSE(second.Owner().IsActiveInHierarchy());
  EXPECT_FALSE(second.Owner().IsActiveSelf());
}

TEST_F(LifecycleTest, DisabledComponentAwakesButWaitsWithOnEnableAndStartUntilEnabled) {
  TestRecorder& recorder = Recorded("R");
  recorder.SetEnabled(false);
  recorder.Owner().SetActive(true);
  Frames(2);
  EXPECT_THAT(TakeJournal(), ElementsAre("R.Awake"));

  recorder.SetEnabled(true);
  EXPECT_THAT(TakeJournal(), ElementsAre("R.OnEnable"));
  // The two frames before left 0.0333 - 0.02 = 0.0133 s over. With 0.02 more there is time for
  // exactly one fixed step.
  Frames(1, 0.02);
  EXPECT_THAT(TakeJournal(), ElementsAre("R.Start", "R.FixedUpdate", "R.Update"));

  recorder.SetEnabled(false);
  Frames(1);
  EXPECT_THAT(TakeJournal(), ElementsAre("R.OnDisable"));
  EXPECT_TRUE(recorder.Owner().IsActiveInHierarchy());
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsAndUpdatesInTheNextFrame) {
  world.CreateObject("Spawner").AddComponent<TestSpawner>();
  Frames(1);  // the spawner's Start and first Update, which makes the object
  EXPECT_THAT(TakeJournal(), ElementsAre("spawned.Awake", "spawned.OnEnable"));
  // The first frame's 0.0167 s gave no fixed step. Now 0.0367 s has gathered, enough for one.
  Frames(1, 0.02);
  EXPECT_THAT(TakeJournal(), ElementsAre("spawned.Start", "spawned.FixedUpdate", "spawned.Update"));
}

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesTheComponentAtOnce) {
  SceneObject& object = world.CreateObject("Live");
  object.AddComponent<TestRecorder>();
  EXPECT_THAT(TakeJournal(), ElementsAre("recorder.Awake", "recorder.OnEnable"));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
  SceneObject& off = world.CreateObject("Off");
  off.SetActive(false);
  TestRecorder& moving = Recorded("M");
  moving.Owner().SetActive(true);
  TakeJournal();

  moving.OwnerTransform().SetParent(&off.transform);
  EXPECT_THAT(TakeJournal(), ElementsAre("M.OnDisable"));
  // Awake is not repeated, as the object has already woken once.
  moving.OwnerTransform().Detach();
  EXPECT_THAT(TakeJournal(), ElementsAre("M.OnEnable"));
}

// Input and expected result of one run: frames of realSeconds each, with elapsed counted in scaled
// game time.
struct StepCase {
  double realSeconds;
  float timeScale;
  int frames;
  int fixedSteps;
  double elapsed;
};

// Adds the parameter to the lifecycle fixture, so the cases below share its world and journal.
class FixedStepTest : public LifecycleTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTest, PhysicsStepsFollowGameTime) {
  const StepCase& step = GetParam();
  TestRecorder& recorder = Recorded("R");
  recorder.Owner().SetActive(true);
  engine.Clock().SetTimeScale(step.timeScale);
  Frames(step.frames, step.realSeconds);
  const auto journal = TakeJournal();
  // Steps are game time divided by 0.02 s: a full second gives 50, half speed gives 25. Three
  // frames of 2 s count as 1/3 s each, which is one second and again 50.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.FixedUpdate"), step.fixedSteps);
  EXPECT_NEAR(engine.Clock().ElapsedTime(), step.elapsed, 1e-9);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "R.Update"), step.frames) << "Update runs every frame";
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedStepTest,
                         ::testing::Values(StepCase{1.0 / 60, 1.0f, 60, 50, 1.0},      // a second of play
                                           StepCase{1.0 / 60, 0.5f, 60, 25, 0.5},      // slow motion
                                           StepCase{1.0 / 60, 0.0f, 60, 0, 0.0},       // paused
                                           StepCase{2.0, 1.0f, 3, 50, 1.0}));          // long frames capped at 1/3 s

TEST_F(LifecycleTest, FrameTimeReadsTheFixedStepInsideFixedUpdate) {
  const TestClockReader& reader = world.CreateObject("Reader").AddComponent<TestClockReader>();
  engine.Clock().SetTimeScale(0.5f);
  // 0.1 s at half speed is 0.05 s of game time: two fixed steps, with 0.01 s left over.
  Frames(1, 0.1);
  EXPECT_FLOAT_EQ(reader.inFixedStep, GameClock::kFixedStep);
  EXPECT_FLOAT_EQ(reader.inFrame, 0.05f) << "the frame's own time is scaled";
  EXPECT_FLOAT_EQ(engine.Clock().FrameTime(), 0.05f);
  engine.Clock().SetTimeScale(-3);
  EXPECT_EQ(engine.Clock().TimeScale(), 0.0f) << "a negative scale counts as 0";
}

}  // namespace
}  // namespace rubble::test
