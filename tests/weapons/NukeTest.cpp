/*
 * Runs the nuke effect and its companions frame by frame in a small world and checks what can be
 * seen or heard: the blast light, the growing sphere, the sound, the clones. The timing tests
 * build an effect with Nuke(), set its fields before the first Frames call, advance a counted
 * number of fixed frames and compare the scene with values worked out by hand. The effect destroys
 * itself just after 40 seconds, so tests hold Ref handles, which turn false when their object
 * goes.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/audio/AudioRecorder.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/CallbackBoundary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Light.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"
#include "weapons/NukeBomb.h"
#include "weapons/Nuclear_bomb.h"
#include "weapons/RegisteredField.h"
#include "weapons/ShockWave.h"

namespace rubble::game {
namespace {

using test::EngineTest;
using test::ExpectNear;
using test::RegisteredField;
using ::testing::ElementsAre;

// Exact in binary, so that 40 seconds is a whole number of frames and no sum drifts.
constexpr double kFrame = 1.0 / 64;
// Must stay the inverse of kFrame: tests turn seconds into frame counts with it, so 40 seconds is
// 40 * 64 = 2560 frames.
constexpr int kPerSecond = 64;

// The nuke effect: Nuclear_bomb on the root, the shock-wave sphere and the blast light below it.
class NukeTest : public EngineTest {
protected:
  // Both references are assigned before any frame runs, because a nuke that lacks one logs errors
  // and never ends. Each call adds another complete effect to the same world.
  Nuclear_bomb& Nuke() {
    SceneObject& root = world.CreateObject("Nuke");
    Nuclear_bomb& nuke = root.AddComponent<Nuclear_bomb>();
    nuke.ShockWaveTransform = &world.CreateObject("ShockWave", &root).transform;
    nuke.BlastLight = &world.CreateObject("BlastLight", &root).AddComponent<Light>();
    return nuke;
  }
  // Finds the running clock by its registered name, so a renamed field shows up when the tests
  // run, not when they compile.
  static float Time(Nuclear_bomb& nuke) { return RegisteredField<float>(nuke, "CurrentDuration"); }
};

TEST_F(NukeTest, TheFieldsAreTheEditorsInTheirOrderWithTheirDefaults) {
  const Nuclear_bomb& made = Nuke();
  std::vector<std::string> names;
  for (const FieldInfo& field : made.Type().Fields()) names.push_back(field.name);
  // Names are compared exactly and in order, odd spellings included; tests below look up
  // FinalCurveVaue and CurrentDuration by these same strings.
  EXPECT_THAT(names, ElementsAre("NukeDuration", "CurrentDuration", "SizeCurve", "SizeCurve_multiply", "LightRadius",
                                 "LightRadius_curve", "LightPower", "LightPower_curve", "FinalCurveVaue",
                                 "finalShockWaveSize", "sizeSpeed", "finalShockSizeF", "ShockWaveTransform",
                                 "BlastLight", "blowPart", "Mushrom", "Emmis_mush", "Emmis_steam", "Mat_SizeCurve",
                                 "_mat_SizeCurve_multiply"));
  EXPECT_EQ(made.NukeDuration, 40);
  EXPECT_EQ(made.LightRadius, 2048);
  EXPECT_EQ(made.LightPower, 64);
  EXPECT_EQ(made.sizeSpeed, 1);
}

// Expected state at one moment. With t = at / nukeDuration held to at most 1, intensity is 64
// times the power curve, range is 2048 times one minus the radius curve, and scale is at *
// sizeSpeed. For a duration of 20 and a sizeSpeed of 2.5, 10 seconds give t = 0.5, hence 32, 1024
// and 25.
struct Checkpoint {
  double at;  // seconds of game time since the first frame
  float intensity, range, scale;
};

struct ClockCase {
  const char* name;
  float nukeDuration;
  float sizeSpeed;
  AnimationCurve power, radius;
  std::vector<Checkpoint> checkpoints;
  float tAtTheEnd;  // the normalised time when the effect goes
};

TEST_F(NukeTest, TheLightFollowsItsCurvesOverNukeDurationAndTheEffectGoesJustAfter40Seconds) {
  const AnimationCurve rising = AnimationCurve::Linear(0, 0, 1, 1);
  // In the last case the radius curve is 3t - 1: at 4 s it gives -0.7, taken as 0, hence the full
  // 2048; at 36 s it gives 1.7, taken as 1, hence 0. The 60 second case goes at t = 40 / 60, since
  // NukeDuration stretches the curves but not the effect's life.
  const ClockCase cases[] = {
      {"flat curves", 40, 1, AnimationCurve::Linear(0, 1, 1, 1), AnimationCurve::Linear(0, 0, 1, 0),
       {{1, 64, 2048, 1}, {20, 64, 2048, 20}, {40, 64, 2048, 40}},
       1},
      {"NukeDuration 20: the curves end at 20 s", 20, 2.5f, rising, rising,
       {{10, 32, 1024, 25}, {20, 64, 0, 50}, {35, 64, 0, 87.5f}},
       1},
      {"NukeDuration 60: cut short at 40 s", 60, 1, rising, rising,
       {{30, 32, 1024, 30}, {40, 64 * 40.0f / 60, 2048 * 20.0f / 60, 40}},
       40.0f / 60},
      {"a radius curve beyond 0..1 is clamped", 40, 1, rising, AnimationCurve::Linear(0, -1, 1, 2),
       {{4, 6.4f, 2048, 4}, {20, 32, 1024, 20}, {36, 57.6f, 0, 36}},
       1},
  };
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    Nuclear_bomb& nuke = Nuke();
    nuke.NukeDuration = c.nukeDuration;
    nuke.sizeSpeed = c.sizeSpeed;
    nuke.LightPower_curve = c.power;
    nuke.LightRadius_curve = c.radius;
    Ref<SceneObject> effect = &nuke.Owner();
    Ref<Light> light = nuke.BlastLight;
    Ref<Transform> wave = nuke.ShockWaveTransform;

    int frames = 0;
    for (const Checkpoint& point : c.checkpoints) {
      // Only the frames since the previous checkpoint are run, so checkpoints must be listed in
      // rising order.
      const int target = static_cast<int>(point.at * kPerSecond);
      Frames(target - frames, kFrame);
      frames = target;
      SCOPED_TRACE(point.at);
      EXPECT_NEAR(light->intensity, point.intensity, 1e-3f);
      EXPECT_NEAR(light->range, point.range, 1e-2f);
      ExpectNear(wave->LocalScale(), glm::vec3(point.scale), 1e-3f);
    }
    // Tops up to 2560 frames whatever the last checkpoint was: 320 more after 35 s, none after 40
    // s.
    Frames(40 * kPerSecond - frames, kFrame);
    ASSERT_TRUE(effect) << "still there at 40 s";
    EXPECT_NEAR(RegisteredField<float>(nuke, "FinalCurveVaue"), c.tAtTheEnd, 1e-5f);
    // The limit is strict: at exactly 40 the effect stays, and one more 1/64 s ends it. The plain
    // nuke reference must not be used after this frame.
    Frames(1, kFrame);
    EXPECT_FALSE(effect) << "gone just after 40 s";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(NukeTest, PausedOrInactiveTheNukeStandsStillAndGoesOnFromWhereItWas) {
  Nuclear_bomb& nuke = Nuke();
  nuke.LightPower_curve = AnimationCurve::Linear(0, 0, 1, 1);
  Frames(10 * kPerSecond, kFrame);
  ASSERT_FLOAT_EQ(Time(nuke), 10);

  engine.Clock().SetTimeScale(0);
  Frames(kPerSecond, kFrame);
  EXPECT_FLOAT_EQ(Time(nuke), 10);
  ExpectNear(nuke.ShockWaveTransform->LocalScale(), glm::vec3(10));
  engine.Clock().SetTimeScale(1);

  nuke.Owner().SetActive(false);
  Frames(kPerSecond, kFrame);
  nuke.Owner().SetActive(true);
  Frames(kPerSecond, kFrame);
  // Ten seconds before the pause plus one after reactivation; the paused second and the inactive
  // one add nothing.
  EXPECT_FLOAT_EQ(Time(nuke), 11) << "no second set-up";
  ExpectNear(nuke.ShockWaveTransform->LocalScale(), glm::vec3(11));
  EXPECT_NEAR(nuke.BlastLight->intensity, 64 * 11.0f / 40, 1e-3f);
}

TEST_F(NukeTest, AZeroNukeDurationReadsTheCurvesAtTheirStartUntilTimePassesThenAtTheirEnd) {
  // Stopping time before the nuke exists keeps its clock at 0 through the first frames, when
  // elapsed over duration would be 0 / 0. The curve must then read 0.25, and 64 * 0.25 = 16.
  engine.Clock().SetTimeScale(0);
  Nuclear_bomb& nuke = Nuke();
  nuke.NukeDuration = 0;
  nuke.LightPower_curve = AnimationCurve::Linear(0, 0.25f, 1, 1);
  Frames(2, kFrame);
  EXPECT_FLOAT_EQ(nuke.BlastLight->intensity, 16);
  engine.Clock().SetTimeScale(1);
  Frames(1, kFrame);
  EXPECT_FLOAT_EQ(nuke.BlastLight->intensity, 64);
}

// The flags show how far a frame gets before the empty reference stops it. Without the sphere
// neither scale nor clock moves; without the light both do, yet the effect outlives 40 s, so its
// removal comes after the light is used.
struct MissingCase {
  const char* name;
  void (*empty)(Nuclear_bomb&);
  bool grows;
  bool clockRuns;
};

TEST_F(NukeTest, AnEmptyReferenceSkipsTheRestOfEachFrameAndTheEffectIsNeverRemoved) {
  const MissingCase cases[] = {
      {"no ShockWaveTransform", [](Nuclear_bomb& n) { n.ShockWaveTransform = nullptr; }, false, false},
      {"no BlastLight", [](Nuclear_bomb& n) { n.BlastLight = nullptr; }, true, true},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Nuclear_bomb& nuke = Nuke();
    // Taken before the field is emptied, since the sphere is still measured afterwards.
    Ref<Transform> wave = nuke.ShockWaveTransform;
    c.empty(nuke);
    Ref<SceneObject> effect = &nuke.Owner();
    log.lines.clear();
    Frames(41 * kPerSecond, kFrame);
    EXPECT_TRUE(effect);
    EXPECT_EQ(wave->LocalScale().x > 1, c.grows);
    EXPECT_EQ(Time(nuke) > 40, c.clockRuns);
    EXPECT_GT(log.Count(LogLevel::Error), 0u);
    // This nuke does not go by itself; left in the world it would keep logging errors into the
    // next case's count.
    world.Destroy(*effect);
    Frames(1, kFrame);
  }
}

TEST_F(NukeTest, AWaveUsedUpByAStruckStructureLeavesTheEffectToRunOutAndGo) {
  Nuclear_bomb& nuke = Nuke();
  nuke.LightPower_curve = AnimationCurve::Linear(0, 0, 1, 1);
  Ref<SceneObject> effect = &nuke.Owner();
  Frames(2 * kPerSecond, kFrame);
  // What a structure does to the striking object it uses up.
  world.Destroy(nuke.ShockWaveTransform->Owner());
  // Unlike an empty reference, a destroyed sphere neither stops the clock nor logs an error: 2 +
  // 20 seconds read 22, and the light stands at 64 * 22 / 40 = 35.2.
  Frames(20 * kPerSecond, kFrame);
  EXPECT_FLOAT_EQ(Time(nuke), 22);
  EXPECT_NEAR(nuke.BlastLight->intensity, 64 * 22.0f / 40, 1e-3f);
  Frames(18 * kPerSecond + 1, kFrame);
  EXPECT_FALSE(effect) << "gone just after 40 s";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(NukeTest, EachPlayerContactRestartsTheShockWaveSoundAndNoOtherTagPlaysIt) {
  SceneObject& sphere = world.CreateObject("ShockWave");
  AudioSource& sound = sphere.AddComponent<AudioSource>();
  sound.playOnAwake = false;
  sound.loop = true;
  sound.clip = AudioClipRef("shockwave");
  ShockWave& wave = sphere.AddComponent<ShockWave>();
  wave.shockwaveSound = &sound;
  AudioRecorder& recorder = engine.Audio().Recorder();

  // "player" differs in case only. "Player" comes twice because the second contact finds the loop
  // already running.
  const struct {
    const char* tag;
    std::size_t plays;
  } contacts[] = {{"Player", 1}, {"Untagged", 0}, {"player", 0}, {"blank", 0}, {"Player", 1}};
  for (const auto& contact : contacts) {
    SCOPED_TRACE(contact.tag);
    SceneObject& other = world.CreateObject("Other");
    other.SetTag(contact.tag);
    BoxCollider& collider = other.AddComponent<BoxCollider>();
    recorder.ClearPlays();
    // Calls the handler directly instead of moving bodies together, so no physics step is needed.
    RunGuarded(wave, "OnTriggerEnter", [&] { wave.OnTriggerEnter(collider); });
    EXPECT_EQ(recorder.Plays().size(), contact.plays);
  }
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_EQ(recorder.RunningLoops().size(), 1u) << "the second play restarted the loop rather than adding one";
}

TEST_F(NukeTest, NukeBombClonesItsPrefabOncePerPressWhereItStands) {
  SceneObject& prefab = world.CreateTemplateObject("NukeEffect");
  prefab.SetActive(false);
  SceneObject& launcher = world.CreateObject("Launcher");
  const glm::quat turn = EulerDegrees({0, 45, 0});
  launcher.transform.SetPositionAndRotation({1, 2, 3}, turn);
  launcher.AddComponent<NukeBomb>().Prefab = &prefab;
  // Finds clones by name among the root objects, so a clone must keep the template's exact name
  // and have no parent. The template itself is not counted, as one press must give 1.
  const auto clones = [&] {
    std::vector<SceneObject*> found;
    for (SceneObject* root : world.Roots())
      if (root->Name() == "NukeEffect") found.push_back(root);
    return found;
  };
  PointerInput& input = engine.Input();

  // Press and hold for ten frames, release, then press with the key instead.
  input.QueueFireKey(true);
  Frames(10);
  EXPECT_EQ(clones().size(), 1u);
  input.QueueFireKey(false);
  Frames(3);
  input.QueueDown({5, 5});
  Frames(2);
  input.QueueUp({5, 5});
  Frames(2);
  const std::vector<SceneObject*> made = clones();
  ASSERT_EQ(made.size(), 2u);
  for (SceneObject* clone : made) {
    ExpectNear(clone->transform.Position(), {1, 2, 3});
    // A quaternion and its negative are the same turn, so the sign of the dot product is ignored.
    EXPECT_NEAR(std::abs(glm::dot(clone->transform.Rotation(), turn)), 1, 1e-5f);
    EXPECT_FALSE(clone->IsActiveSelf()) << "as the template is";
  }
}

}  // namespace
}  // namespace rubble::game
