/*
 * Checks behaviours that begin a wait when their object becomes active and act once a set amount
 * of game time has passed. A table gives each behaviour its setup, its delay and a test for its
 * first act, and the parameterised tests run every row through exact timing, an interrupted wait
 * and a paused clock. The remaining tests follow single behaviours further, through cloning,
 * sound, re-parenting, rising and destruction. Time moves in frames of 1/60 s, so a check can fail
 * to see the act in one frame and must see it in the next.
 */
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "audio/SoundManager.h"
#include "behaviours/OnEnableChangeParentAfterTime.h"
#include "behaviours/OnEnableDestroyAfterTime.h"
#include "behaviours/OnEnableDisableAfterTime.h"
#include "behaviours/OnEnableDisableAnimator.h"
#include "behaviours/OnEnableDisableFirstTime.h"
#include "behaviours/OnEnableEnableObjectAfterTime.h"
#include "behaviours/OnEnableInstantiateObjAfterTime.h"
#include "behaviours/OnEnableMoveColliderAfterTime.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Operations.h"
#include "platform/physics/RigidBody.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::EngineTest;
using test::ExpectNear;

constexpr double kFrame = 1.0 / 60.0;

// Frames of the runner's fixed rate that make up `seconds` of game time at scale 1.
int FramesOf(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

// A holder object, inactive until a test activates it, as the child of a crate that stands
// somewhere in the scene; a template "Spark" to clone.
class DelayedTest : public EngineTest {
protected:
  // The crate is moved and turned so that local and world poses differ: the holder's local (1, 0,
  // 0) is not the world position (1, 10, 0). A behaviour that kept the local pose when it detached
  // would be caught by the position checks.
  DelayedTest() {
    crate = &world.CreateObject("Crate");
    crate->transform.SetPosition({0, 10, 0});
    crate->transform.SetRotation(EulerDegrees({0, 90, 0}));
    holderObject = &world.CreateObject("Holder", crate);
    holderObject->transform.SetLocalPosition({1, 0, 0});
    // Off before any behaviour is added, so the wait begins with the test's own SetActive(true).
    holderObject->SetActive(false);
    holder = holderObject;
    spark = &world.CreateTemplateObject("Spark");
    spark->transform.SetPosition({-4, 2, 7});
    spark->transform.SetRotation(EulerDegrees({30, 0, 0}));
    // The instance is static and shared between tests, so it is cleared here to start each test
    // without a sound manager.
    SoundManager::instance.Reset();
  }

public:
  // The clones of `name` in the running scene.
  std::vector<SceneObject*> ClonesOf(const std::string& name) const {
    // Looks at root objects only, by name: a clone carries its template's name, and the template
    // itself is not among the roots. A clone placed under a parent would not be counted.
    std::vector<SceneObject*> found;
    for (SceneObject* root : world.Roots())
      if (root->Name() == name) found.push_back(root);
    return found;
  }

protected:
  // A sound manager whose clips are named after their fields, started so that it is the singleton.
  void AddSoundManager() {
    SceneObject& object = world.CreateObject("Sound");
    object.AddComponent<AudioSource>().playOnAwake = false;
    object.AddComponent<SoundManager>().ufoWarp = AudioClipRef("ufoWarp");
    // The manager makes itself the instance when it starts, which needs a frame.
    Frames(1, kFrame);
    ASSERT_TRUE(SoundManager::instance);
  }
  // Empties the recorder as it reads, so a second call returns only what played in between.
  std::vector<std::string> TakeSounds() {
    AudioRecorder& recorder = engine.Audio().Recorder();
    std::vector<std::string> clips;
    for (const AudioPlay& play : recorder.Plays()) clips.push_back(play.clip);
    recorder.ClearPlays();
    return clips;
  }

  SceneObject* crate = nullptr;
  SceneObject* holderObject = nullptr;
  Ref<SceneObject> holder;  // empty once the holder is destroyed
  SceneObject* spark = nullptr;
};

// One delayed behaviour, set up on the holder, with the first thing it does after its delay.
struct DelayCase {
  const char* name;
  double delay;  // seconds of game time from activation to the first act
  // Plain function pointers are enough here because the lambdas in the table capture nothing.
  void (*add)(SceneObject& holder, SceneObject& spark, World& world);
  // Gets the test as well as the holder, because some acts show as clones in the world and not on
  // the holder. ClonesOf is public for this reason.
  bool (*acted)(const Ref<SceneObject>& holder, const DelayedTest& test);
};

// Found by googletest through argument-dependent lookup, so a failure shows the case's name
// instead of the raw bytes of the struct.
void PrintTo(const DelayCase& c, std::ostream* out) { *out << c.name; }

class DelayCaseTest : public DelayedTest, public ::testing::WithParamInterface<DelayCase> {
protected:
  // The base constructor has already built the inactive holder, so the behaviour is added and its
  // fields are set before it is first enabled.
  DelayCaseTest() { GetParam().add(*holderObject, *spark, world); }
  bool Acted() const { return GetParam().acted(holder, *this); }
  void Wait(double seconds) { Frames(FramesOf(seconds), kFrame); }
};

// Only asks whether the reference is empty. The two checks below dereference the holder, so they
// suit only behaviours that leave it alive at their first act.
bool Gone(const Ref<SceneObject>& holder, const DelayedTest&) { return !holder; }
// Reads the holder's own flag, which stays true when only the crate is switched off.
bool SwitchedOff(const Ref<SceneObject>& holder, const DelayedTest&) { return !holder->IsActiveSelf(); }
bool Detached(const Ref<SceneObject>& holder, const DelayedTest&) { return holder->transform.Parent() == nullptr; }

// The delay in a row must match the timer its setup sets. Rows that set no timer rely on the delay
// the behaviour has by itself, and the last row expects its act at 1 s from a timer of 2.
const DelayCase kDelayCases[] = {
    {"DestroyAfterTime", 3,
     [](SceneObject& holder, SceneObject&, World&) { holder.AddComponent<OnEnableDestroyAfterTime>().timer = 3; },
     Gone},
    {"DisableAfterTime", 2,
     [](SceneObject& holder, SceneObject&, World&) { holder.AddComponent<OnEnableDisableAfterTime>().timer = 2; },
     SwitchedOff},
    {"DisableFirstTime", 1,
     [](SceneObject& holder, SceneObject&, World&) { holder.AddComponent<OnEnableDisableFirstTime>(); }, SwitchedOff},
    {"EnableObjectAfterTime", 1.5,
     [](SceneObject& holder, SceneObject& spark, World&) {
       holder.AddComponent<OnEnableEnableObjectAfterTime>().obj = &spark;
     },
     [](const Ref<SceneObject>&, const DelayedTest& test) {
       // The act shows as one active clone in the scene, since obj points to a template.
       return test.ClonesOf("Spark").size() == 1 && test.ClonesOf("Spark")[0]->IsActiveInHierarchy();
     }},
    {"InstantiateObjAfterTime", 0.5,
     [](SceneObject& holder, SceneObject& spark, World&) {
       auto& made = holder.AddComponent<OnEnableInstantiateObjAfterTime>();
       made.obj = &spark;
       made.timer = 0.5f;
     },
     [](const Ref<SceneObject>&, const DelayedTest& test) { return test.ClonesOf("Spark").size() == 1; }},
    {"ChangeParentAfterTime", 2,
     [](SceneObject& holder, SceneObject&, World& world) {
       auto& made = holder.AddComponent<OnEnableChangeParentAfterTime>();
       made.timer = 2;
       made.particle = &world.CreateObject("Smoke", &holder);
     },
     Detached},
    {"DisableAnimator", 0.7,
     [](SceneObject& holder, SceneObject&, World&) {
       holder.AddComponent<OnEnableDisableAnimator>().anim = &holder.AddComponent<Animator>();
     },
     [](const Ref<SceneObject>& holder, const DelayedTest&) {
       // The second condition tells a disabled animator apart from an object that was switched off
       // as a whole.
       return !holder->GetComponent<Animator>()->IsEnabled() && holder->IsActiveSelf();
     }},
    {"MoveColliderAfterTime, detached at half its timer", 1,
     [](SceneObject& holder, SceneObject&, World&) { holder.AddComponent<OnEnableMoveColliderAfterTime>().timer = 2; },
     Detached},
};

TEST_P(DelayCaseTest, ActsOnceItsDelayHasPassedAndNotBefore) {
  holderObject->SetActive(true);
  // Stops one frame short of the delay: for 1.5 s that is 89 frames without the act, and the 90th
  // must bring it.
  Frames(FramesOf(GetParam().delay) - 1, kFrame);
  EXPECT_FALSE(Acted()) << "one frame early";
  Frames(1, kFrame);
  EXPECT_TRUE(Acted());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_P(DelayCaseTest, ADeactivationDropsTheWaitAndTheNextActivationWaitsInFull) {
  const double delay = GetParam().delay;
  holderObject->SetActive(true);
  // Two thirds of the wait pass before it is dropped. For a delay of 3 s that is 120 of 180
  // frames.
  Wait(delay * 2 / 3);
  // Through the crate, so that the holder's own flag still tells whether it switched itself off.
  crate->SetActive(false);
  Wait(delay * 2);
  EXPECT_FALSE(Acted()) << "a dropped wait does not act";

  crate->SetActive(true);
  // Had the earlier 120 of 180 frames counted, the act would fall due after 60 more, well inside
  // the 179 run here.
  Frames(FramesOf(delay) - 1, kFrame);
  EXPECT_FALSE(Acted()) << "the old wait does not count";
  Frames(1, kFrame);
  EXPECT_TRUE(Acted());
}

TEST_P(DelayCaseTest, APausedGameHoldsTheWaitWhereItWas) {
  const double delay = GetParam().delay;
  holderObject->SetActive(true);
  Wait(delay / 2);
  engine.Clock().SetTimeScale(0);
  // Ten seconds' worth of frames, longer than the longest delay in the table, so a wait that
  // ignored the time scale would act here.
  Frames(600, kFrame);
  EXPECT_FALSE(Acted());

  engine.Clock().SetTimeScale(1);
  // Subtracts rounded counts so that both halves add up to FramesOf(delay) however the half was
  // rounded. For 1.5 s that is 90 - 45 - 1 = 44 frames, plus the one below.
  Frames(FramesOf(delay) - FramesOf(delay / 2) - 1, kFrame);
  EXPECT_FALSE(Acted());
  Frames(1, kFrame);
  EXPECT_TRUE(Acted());
}

INSTANTIATE_TEST_SUITE_P(EachDelayedBehaviour, DelayCaseTest, ::testing::ValuesIn(kDelayCases),
                         [](const ::testing::TestParamInfo<DelayCase>& param) {
                           // Googletest allows only letters, digits and underscores in a parameter
                           // name, so spaces and commas are dropped. The cast is needed because
                           // isalnum is undefined for negative char values.
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

TEST_F(DelayedTest, OnlyDisableFirstTimeKeepsItsObjectOnAfterItsFirstAct) {
  holderObject->AddComponent<OnEnableDisableFirstTime>();
  SceneObject& other = world.CreateObject("Other");
  other.SetActive(false);
  other.AddComponent<OnEnableDisableAfterTime>().timer = 1;

  for (int activation = 1; activation <= 3; ++activation) {
    SCOPED_TRACE("activation " + std::to_string(activation));
    holderObject->SetActive(true);
    other.SetActive(true);
    // Two seconds cover both one-second delays with room to spare. The first round leaves the
    // holder off, the second switches it on again, and from then on it stays on.
    Frames(FramesOf(2), kFrame);
    EXPECT_EQ(holderObject->IsActiveSelf(), activation > 1) << "DisableFirstTime: only the first time";
    EXPECT_FALSE(other.IsActiveSelf()) << "DisableAfterTime: every time";
  }
}

TEST_F(DelayedTest, InstantiateObjAfterTimeClonesBelowItselfThenGoesAtOnceOrLater) {
  struct Case {
    bool destroyItself;
    bool withSound;
  };
  // The rows with sound come first, so one manager serves both. After that only the reference is
  // cleared, and the behaviour has to cope without an instance.
  const Case cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.destroyItself ? "destroyItself" : "stays 3.5 s") +
                 (c.withSound ? ", sound manager" : ", no sound manager"));
    if (c.withSound && !SoundManager::instance) AddSoundManager();
    if (!c.withSound) SoundManager::instance.Reset();
    // Removes the clone of the previous round, so that a count of one means this round's clone.
    for (SceneObject* clone : ClonesOf("Spark")) world.Destroy(*clone);
    SceneObject& own = world.CreateObject("Saucer");
    own.SetActive(false);
    own.transform.SetPosition({10, 5, 0});
    auto& spawner = own.AddComponent<OnEnableInstantiateObjAfterTime>();
    spawner.obj = spark;
    spawner.timer = 1;
    spawner.y = 2;
    spawner.destroyItself = c.destroyItself;
    const Ref<SceneObject> self = &own;
    // Drains anything played so far, so the check after the clone sees this round's sound alone.
    TakeSounds();

    own.SetActive(true);
    Frames(FramesOf(1), kFrame);
    const auto clones = ClonesOf("Spark");
    ASSERT_EQ(clones.size(), 1u);
    // The clone appears y units below the spawner: 5 - 2 = 3.
    ExpectNear(clones[0]->transform.Position(), {10, 3, 0});
    // Two unit quaternions with a dot product of 1 describe the same rotation.
    EXPECT_NEAR(glm::dot(clones[0]->transform.Rotation(), spark->transform.Rotation()), 1, 1e-5)
        << "the template's own rotation";
    EXPECT_TRUE(clones[0]->IsActiveInHierarchy());
    if (c.withSound) EXPECT_THAT(TakeSounds(), ElementsAre("ufoWarp"));
    else EXPECT_THAT(TakeSounds(), IsEmpty());
    // The reference is already empty here if the spawner destroyed itself, so own must not be
    // touched after this point in those rounds.
    EXPECT_EQ(!self, c.destroyItself) << "gone in the frame of the clone";

    if (!c.destroyItself) {
      // The second wait is 210 frames long, counted from the clone: still there after 209, gone
      // after one more.
      Frames(FramesOf(3.5) - 1, kFrame);
      EXPECT_TRUE(self);
      Frames(1, kFrame);
      EXPECT_FALSE(self) << "3.5 s after the clone";
      EXPECT_EQ(ClonesOf("Spark").size(), 1u) << "one clone only";
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DelayedTest, InstantiateObjAfterTimeWithoutATemplateFailsAtTheCloneAndStays) {
  AddSoundManager();
  auto& spawner = holderObject->AddComponent<OnEnableInstantiateObjAfterTime>();
  spawner.timer = 1;
  holderObject->SetActive(true);
  // Longer than the 1 s timer plus the 3.5 s until the later destroy, so the holder would be gone
  // by now if the routine had gone on after the failed clone.
  Frames(FramesOf(5), kFrame);

  EXPECT_TRUE(log.Contains("OnEnableInstantiateObjAfterTime.routine on \"Crate/Holder\", field obj", LogLevel::Error));
  // A single error shows that the failed routine is not tried again in later frames.
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_THAT(TakeSounds(), ElementsAre("ufoWarp")) << "the step before the clone happened";
  EXPECT_TRUE(holder) << "the destroy after the clone is skipped";
}

TEST_F(DelayedTest, MoveColliderAfterTimeDetachesThenRisesThenIsDestroyed) {
  holderObject->AddComponent<OnEnableMoveColliderAfterTime>().timer = 2;
  holderObject->SetActive(true);
  // The world position, taken while the holder is still under the crate, since detaching must not
  // move it.
  const glm::vec3 start = holderObject->transform.Position();

  Frames(FramesOf(1), kFrame);
  EXPECT_EQ(holderObject->transform.Parent(), nullptr) << "detached at half its timer";
  ExpectNear(holderObject->transform.Position(), start);
  // Moves the former parent far away, so a holder that still followed it would fail the next
  // position check.
  crate->transform.SetPosition({50, 50, 50});
  Frames(FramesOf(1), kFrame);
  ExpectNear(holderObject->transform.Position(), start, 1e-4f, "no rise before the timer");

  // From the frame after the timer: 300 x clamp(1.4 x 1/60) = 7 units a frame, straight up.
  Frames(1, kFrame);
  ExpectNear(holderObject->transform.Position(), start + glm::vec3(0, 7, 0));
  engine.Clock().SetTimeScale(0);
  Frames(30, kFrame);
  ExpectNear(holderObject->transform.Position(), start + glm::vec3(0, 7, 0), 1e-4f, "no rise while paused");
  engine.Clock().SetTimeScale(1);
  Frames(10, kFrame);
  // One frame of rise before the pause and ten after it: 11 x 7 = 77. The paused frames add
  // nothing.
  ExpectNear(holderObject->transform.Position(), start + glm::vec3(0, 77, 0), 1e-3f);

  // Destroyed 2.5 s into the rise: 4.5 s of game time after the activation.
  Frames(FramesOf(4.5) - FramesOf(2) - 11 - 1, kFrame);
  ASSERT_TRUE(holder);
  // The tolerance is wider here because rounding errors add up over 149 steps.
  EXPECT_NEAR(holderObject->transform.Position().y, start.y + 7 * 149, 0.05);
  Frames(1, kFrame);
  EXPECT_FALSE(holder);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

struct ChangeParentCase {
  const char* name;
  // When set, the object is replaced by a clone of the explosion after the wait; otherwise it just
  // leaves its parent and lives on.
  bool hasOtherFunction;
  bool particleInside;  // a child of the holder, or an object of its own elsewhere
};

TEST_F(DelayedTest, ChangeParentAfterTimeFreesItsObjectAndShowsTheEffectThenMayBurst) {
  const ChangeParentCase cases[] = {
      {"stays", false, true},
      {"bursts", true, true},
      {"bursts, the effect already outside", true, false},
  };
  SceneObject& boom = world.CreateTemplateObject("Boom");
  for (const ChangeParentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A burst in the previous round left its clone behind, which would spoil this round's count.
    for (SceneObject* clone : ClonesOf("Boom")) world.Destroy(*clone);
    SceneObject& own = world.CreateObject("Missile", crate);
    own.transform.SetLocalPosition({0, 3, 0});
    own.transform.SetLocalRotation(EulerDegrees({10, 0, 0}));
    own.SetActive(false);
    // A null parent makes the smoke a root object, so the behaviour finds nothing left to detach
    // in that case.
    SceneObject& smoke = world.CreateObject("Smoke", c.particleInside ? &own : nullptr);
    smoke.transform.SetLocalPosition({0, 0, 2});
    smoke.SetActive(false);
    auto& behaviour = own.AddComponent<OnEnableChangeParentAfterTime>();
    behaviour.timer = 1;
    behaviour.hasOtherFunction = c.hasOtherFunction;
    behaviour.particle = &smoke;
    behaviour.explosion = &boom;
    const Ref<SceneObject> self = &own;
    Frames(1, kFrame);
    own.SetActive(true);
    // The poses are read before the wait because own is destroyed in the burst cases. Afterwards
    // only self may be asked whether it still exists.
    const glm::vec3 ownPosition = own.transform.Position();
    const glm::quat ownRotation = own.transform.Rotation();
    const glm::vec3 smokePosition = smoke.transform.Position();

    Frames(FramesOf(1), kFrame);
    EXPECT_TRUE(smoke.IsActiveInHierarchy());
    ExpectNear(smoke.transform.Position(), smokePosition);
    if (!c.hasOtherFunction) {
      ASSERT_TRUE(self);
      EXPECT_EQ(own.transform.Parent(), nullptr);
      ExpectNear(own.transform.Position(), ownPosition);
      EXPECT_NEAR(glm::dot(own.transform.Rotation(), ownRotation), 1, 1e-5);
      // Without a burst the smoke keeps its parent and is merely switched on.
      EXPECT_EQ(smoke.transform.Parent(), &own.transform) << "the effect stays inside";
      EXPECT_THAT(ClonesOf("Boom"), IsEmpty());
    } else {
      EXPECT_FALSE(self);
      // The smoke has to leave before its parent is destroyed, or it would be destroyed along with
      // it.
      EXPECT_EQ(smoke.transform.Parent(), nullptr) << "the effect outlives its object";
      const auto booms = ClonesOf("Boom");
      ASSERT_EQ(booms.size(), 1u);
      ExpectNear(booms[0]->transform.Position(), ownPosition);
      EXPECT_NEAR(glm::dot(booms[0]->transform.Rotation(), ownRotation), 1, 1e-5);
      EXPECT_TRUE(booms[0]->IsActiveInHierarchy());
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DelayedTest, ChangeParentAfterTimesNamedOperationFreezesTheBody) {
  auto& behaviour = holderObject->AddComponent<OnEnableChangeParentAfterTime>();
  RigidBody& body = holderObject->AddComponent<RigidBody>();
  behaviour.rb = &body;
  const OperationInfo* operation = behaviour.Type().FindOperation("CallInvokeFunction2");
  ASSERT_NE(operation, nullptr);
  // The holder is still inactive, so the freeze comes from the operation itself and not from an
  // activation or a wait.
  EXPECT_TRUE(InvokeOperation(behaviour, *operation, {}));
  EXPECT_FALSE(body.UseGravity());
  EXPECT_TRUE(body.IsKinematic());
}

}  // namespace
}  // namespace rubble::game
