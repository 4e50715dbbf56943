/*
 * Checks routines, which are coroutines that a behaviour starts and the world resumes frame by
 * frame, and calls delayed by operation name. A routine runs at once up to its first wait, then
 * continues when game or real time has passed. Deactivating or destroying its object drops it,
 * while disabling the behaviour does not. Delayed calls follow other rules: they outlive
 * deactivation and end with the behaviour. Tests count frames of 1/60 s and read the journal.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Counts live instances, to see that a dropped routine's state is freed.
struct FrameState {
  // Shared by the tests in this program, so one that left a routine alive would upset the counts
  // of the next.
  static inline int alive = 0;
  FrameState() { ++alive; }
  // A copy would lower the count without having raised it.
  FrameState(const FrameState&) = delete;
  ~FrameState() { --alive; }
};

/// Starts timed routines on request and writes their steps to the journal.
class TestWaiter : public Behaviour {
  RUBBLE_COMPONENT(TestWaiter)
public:
  void Begin(const std::string& name, float seconds, int steps = 1) { StartRoutine(Steps(name, seconds, steps)); }
  void BeginFailing() { StartRoutine(Failing()); }
  void BeginInRealTime(float seconds) { StartRoutine(RealSteps(seconds)); }
  void BeginSwitchingOff() { StartRoutine(SwitchingOff()); }
  void Later() { Journal().push_back("Later"); }
  void Schedule(const std::string& operation, float seconds) { Invoke(operation, seconds); }

  // The name is taken by value because a coroutine keeps its parameters across waits. A reference
  // would dangle once Begin's caller has returned.
  Routine Steps(std::string name, float seconds, int steps) {
    // Lives in the coroutine's own storage, so its destructor runs when the routine ends or is
    // dropped at a wait.
    FrameState state;
    Journal().push_back(name + ".begin");
    for (int i = 1; i <= steps; ++i) {
      co_await WaitForSeconds{seconds};
      Journal().push_back(name + "." + std::to_string(i));
    }
  }
  Routine RealSteps(float seconds) {
    co_await WaitForRealSeconds{seconds};
    Journal().push_back("real.1");
  }
  Routine Failing() {
    co_await WaitForSeconds{0.1f};
    Journal().push_back("failing.before");
    throw std::runtime_error("the routine broke");
  }
  Routine SwitchingOff() {
    FrameState state;
    co_await NextFrame{};
    // Drops this routine while it is running. Its storage must stay until the next co_await, as
    // the lines in between still use it.
    Owner().SetActive(false);
    Journal().push_back("switching.after-deactivate");  // the step runs to its end
    co_await NextFrame{};
    Journal().push_back("switching.never");
  }
};
RUBBLE_REGISTER(TestWaiter, type) { type.Op("Later", &TestWaiter::Later); }

class RoutineTest : public EngineTest {
protected:
  TestWaiter& MakeWaiter(SceneObject* parent = nullptr) {
    return world.CreateObject("Waiter", parent).AddComponent<TestWaiter>();
  }
  // Frames until the journal grows; how many it took.
  int FramesUntilJournal() {
    const std::size_t before = Journal().size();
    // The limit keeps a wait that never ends from hanging the test; -1 then fails the comparison.
    for (int frame = 1; frame <= 1000; ++frame) {
      Frames(1);
      if (Journal().size() > before) return frame;
    }
    return -1;
  }
};

TEST_F(RoutineTest, WaitsEndOnTheFrameTheirGameTimeHasPassed) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Begin("quarter", 0.25f);
  EXPECT_THAT(TakeJournal(), ElementsAre("quarter.begin")) << "a routine runs at once up to its first wait";
  EXPECT_EQ(FramesUntilJournal(), 15);  // 0.25 s at 60 frames a second

  engine.Clock().SetTimeScale(0.5f);
  waiter.Begin("slow", 0.25f);
  TakeJournal();
  // At half speed a frame adds 1/120 s, so 0.25 s takes 30 frames.
  EXPECT_EQ(FramesUntilJournal(), 30) << "waits are in game time";
}

TEST_F(RoutineTest, SeveralRunSideBySideInTheOrderStarted) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Begin("a", 0.1f, 2);
  waiter.Begin("b", 0.1f, 2);
  waiter.Begin("c", 0.05f);
  // c wakes around frame 3, a and b around frames 6 and 12, so 15 frames finish them. Where a and
  // b fall due together, a goes first because it started first.
  Frames(15);
  EXPECT_THAT(TakeJournal(), ElementsAre("a.begin", "b.begin", "c.begin", "c.1", "a.1", "b.1", "a.2", "b.2"));
  EXPECT_EQ(world.Routines().RoutineCount(), 0u);
  EXPECT_EQ(FrameState::alive, 0);
}

TEST_F(RoutineTest, FrozenAtTimeScaleZeroAndResumedWhereTheyStopped) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Begin("w", 1.0f);
  Frames(30);
  engine.Clock().SetTimeScale(0);
  Frames(600);
  EXPECT_THAT(TakeJournal(), ElementsAre("w.begin"));
  engine.Clock().SetTimeScale(1);
  // 30 frames before the pause and 30 after make up the full second. The 600 paused frames count
  // for nothing.
  EXPECT_EQ(FramesUntilJournal(), 30);
}

TEST_F(RoutineTest, ARealTimeWaitEndsWhateverTheTimeScale) {
  TestWaiter& waiter = MakeWaiter();
  engine.Clock().SetTimeScale(0);
  waiter.BeginInRealTime(0.5f);
  waiter.Begin("game", 0.1f);
  TakeJournal();
  // 0.5 s is 30 frames. Had the 0.1 s game wait moved as well, the journal would have grown after
  // about 6.
  EXPECT_EQ(FramesUntilJournal(), 30);
  EXPECT_THAT(TakeJournal(), ElementsAre("real.1")) << "the game-time routine stays frozen";
}

TEST_F(RoutineTest, DroppedAndFreedWhenTheObjectOrAnAncestorIsDeactivatedOrDestroyed) {
  SceneObject& parent = world.CreateObject("Parent");
  TestWaiter& child = MakeWaiter(&parent);
  TestWaiter& other = MakeWaiter();
  child.Begin("child", 0.5f);
  other.Begin("other", 0.5f);
  EXPECT_EQ(FrameState::alive, 2);

  // Deactivating the parent reaches the child's routine, though the child's own flag stays set.
  parent.SetActive(false);
  EXPECT_EQ(FrameState::alive, 1) << "the dropped routine's state is freed at once";
  parent.SetActive(true);
  world.Destroy(other.Owner());
  // Twice the length of the waits, so a routine that had survived would show itself.
  Frames(60);
  EXPECT_THAT(TakeJournal(), ElementsAre("child.begin", "other.begin")) << "neither resumes, even after reactivation";
  EXPECT_EQ(FrameState::alive, 0);
  EXPECT_EQ(world.Routines().RoutineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutines) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Begin("w", 0.1f);
  waiter.SetEnabled(false);
  // About 0.167 s, past the 0.1 s wait.
  Frames(10);
  EXPECT_THAT(TakeJournal(), ElementsAre("w.begin", "w.1"));
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
  TestWaiter& waiter = MakeWaiter();
  waiter.BeginSwitchingOff();
  // The first wait ends and the object switches itself off. The remaining frames would be enough
  // to reach the last journal line if the routine lived on.
  Frames(5);
  EXPECT_THAT(TakeJournal(), ElementsAre("switching.after-deactivate"));
  EXPECT_EQ(FrameState::alive, 0);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEndsWithoutStoppingOthers) {
  TestWaiter& waiter = MakeWaiter();
  waiter.BeginFailing();
  waiter.Begin("w", 0.2f);
  // The failure comes at 0.1 s and w ends at 0.2 s, so w has to outlast it.
  Frames(15);
  EXPECT_THAT(TakeJournal(), ElementsAre("w.begin", "failing.before", "w.1"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("TestWaiter.routine on \"Waiter\": the routine broke", LogLevel::Error));
}

TEST_F(RoutineTest, AnInactiveObjectRefusesToStartARoutine) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Owner().SetActive(false);
  waiter.Begin("w", 0.1f);
  // The coroutine was already created when the start was refused. The missing "w.begin" shows that
  // its body does not run before StartRoutine accepts it.
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_TRUE(log.Contains("the object is inactive", LogLevel::Error));
}

TEST_F(RoutineTest, DelayedCallsByNameRunOnTimeSurviveDeactivationAndDieWithTheBehaviour) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Schedule("Later", 0.5f);
  EXPECT_EQ(FramesUntilJournal(), 30);

  waiter.Schedule("Later", 0.1f);
  waiter.Owner().SetActive(false);
  Frames(10);
  // The first line is from the call made before the deactivation, as the journal was not emptied
  // in between.
  EXPECT_THAT(TakeJournal(), ElementsAre("Later", "Later")) << "deactivation does not cancel a delayed call";

  waiter.Owner().SetActive(true);
  waiter.Schedule("Later", 0.1f);
  // Removes only the component, at the end of the next frame and so before the 0.1 s is up.
  world.Destroy(waiter);
  Frames(20);
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_EQ(world.Routines().PendingCallCount(), 0u);
}

TEST_F(RoutineTest, ADelayedCallToAnUnknownOperationIsLogged) {
  TestWaiter& waiter = MakeWaiter();
  waiter.Schedule("NoSuchThing", 0.1f);
  // The name is looked up when the call is scheduled, so the error is there without running a
  // frame.
  EXPECT_TRUE(log.Contains("no operation \"NoSuchThing\"", LogLevel::Error));
  EXPECT_EQ(world.Routines().PendingCallCount(), 0u);
}

}  // namespace
}  // namespace rubble::test
