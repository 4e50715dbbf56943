/*
 * Drives a SoundManager inside the engine fixture and checks what reaches the audio recorder. The
 * fixture gives the manager clips named after their own fields, so a recorded play tells which
 * field it came from, and links it to an inactive object with a looping source. The tests trigger
 * effects by operation name or by direct call. They drain the recorder between steps, so an
 * expectation covers just the plays since the last drain.
 */
#include "audio/SoundManager.h"

#include <gmock/gmock.h>

#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Operations.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using game::SoundManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SoundManagerTest : public EngineTest {
protected:
  // The laser object is switched off before its source is added, so no hum is running when a test
  // begins. The frame at the end lets the manager start, which is when it becomes the instance.
  SoundManagerTest() {
    SceneObject& laser = world.CreateObject("Lazer");
    laser.SetActive(false);
    AudioSource& hum = laser.AddComponent<AudioSource>();
    hum.clip = AudioClipRef("lazer hum");
    hum.loop = true;
    manager = &MakeManager("Sound");
    manager->_lazerAudioSource = &laser;
    Frames(1);
  }

  /// A manager on an object of its own, with each clip named after its field.
  SoundManager& MakeManager(const std::string& name) {
    SceneObject& object = world.CreateObject(name);
    object.AddComponent<AudioSource>().playOnAwake = false;
    SoundManager& made = object.AddComponent<SoundManager>();
    // Clips are found through the type's field table, so a new clip field gets its name without a
    // change here.
    for (const FieldInfo& field : made.Type().Fields())
      if (field.codec->TypeName() == "audioClip")
        *static_cast<AudioClipRef*>(field.In(made)) = AudioClipRef(field.name);
    return made;
  }

  void Call(const std::string& operation) {
    const OperationInfo* info = manager->Type().FindOperation(operation);
    // A failed ASSERT returns from Call alone; the calling test runs on.
    ASSERT_NE(info, nullptr) << operation;
    EXPECT_TRUE(InvokeOperation(*manager, *info, {})) << operation;
  }

  /// The plays recorded since the last call, as "clip" or "clip (loop)".
  std::vector<std::string> TakePlays() {
    std::vector<std::string> plays;
    for (const AudioPlay& play : recorder.Plays()) plays.push_back(play.clip + (play.loop ? " (loop)" : ""));
    recorder.ClearPlays();
    return plays;
  }

  SoundManager* manager = nullptr;
  AudioRecorder& recorder = engine.Audio().Recorder();
};

TEST_F(SoundManagerTest, EachEffectPlaysItsOwnClipOnceOnTheManagersSource) {
  const struct {
    const char* operation;
    const char* clip;
  } effects[] = {
      {"BuildingSmash1", "buildingSmash1"}, {"Lightning", "lightning"},     {"BuildingSmash2", "buildingSmash2"},
      {"BuildingSmash3", "buildingSmash3"}, {"BuildingSmash4", "buildingSmash4"}, {"RocketLaunch", "rocketLaunch"},
      {"FireWorks", "fireworks"},           {"Nuke", "nuke"},               {"UFOWarp", "ufoWarp"},
      {"UFO", "ufo"},                       {"PlaneSimple", "planeSimple"}, {"PlaneA10", "planeA10"},
      {"Click", "click"},                   {"Animatter", "antimatter"},    {"BlackHole", "blackHole"},
      {"Magnet", "magnet"},                 {"Alarm", "alarm"},
  };
  // Collects the clips that were heard, to be compared below with the clip fields the type really
  // has. A clip field added without a row in the table breaks both the count of 17 and the set
  // comparison.
  std::set<std::string> played;
  for (const auto& effect : effects) {
    Call(effect.operation);
    EXPECT_THAT(TakePlays(), ElementsAre(effect.clip)) << effect.operation;
    played.insert(effect.clip);
  }
  std::set<std::string> clipFields;
  for (const FieldInfo& field : manager->Type().Fields())
    if (field.codec->TypeName() == "audioClip") clipFields.insert(field.name);
  EXPECT_EQ(clipFields.size(), 17u);
  EXPECT_EQ(played, clipFields) << "every clip has its effect";
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

TEST_F(SoundManagerTest, EffectsLayerOverEachOtherAndPlaySilentlyWhenTheSoundIsOff) {
  manager->StartLazer();
  // Drops the start of the hum from the record, so the next check sees the effects alone. The loop
  // itself keeps running and still shows in RunningLoops.
  TakePlays();
  manager->Click();
  manager->Click();
  manager->RocketLaunch();
  EXPECT_THAT(TakePlays(), ElementsAre("click", "click", "rocketLaunch"));
  EXPECT_THAT(recorder.RunningLoops(), ElementsAre("lazer hum")) << "no effect cuts off the hum";

  engine.Audio().SetMasterVolume(0);
  manager->Nuke();
  // At master volume 0 the play is still recorded, with volume 0, so silence comes from the volume
  // and not from skipping the effect.
  ASSERT_EQ(recorder.Plays().size(), 1u);
  EXPECT_EQ(recorder.Plays()[0].volume, 0);
  TakePlays();
  engine.Audio().SetMasterVolume(1);
  Frames(2);
  EXPECT_THAT(TakePlays(), IsEmpty()) << "nothing was kept back for later";

  manager->click = AudioClipRef();
  manager->Click();
  EXPECT_THAT(TakePlays(), IsEmpty()) << "an empty clip plays nothing";
}

TEST_F(SoundManagerTest, TheLaserHumsExactlyWhileItsObjectIsActive) {
  const SceneObject& laser = *manager->_lazerAudioSource;
  const struct {
    const char* operation;
    bool active;
    std::vector<std::string> newPlays;
  } steps[] = {
      {"StopLazer", false, {}},  {"StartLazer", true, {"lazer hum (loop)"}}, {"StartLazer", true, {}},
      {"StopLazer", false, {}},  {"StopLazer", false, {}},                   {"StartLazer", true, {"lazer hum (loop)"}},
  };
  // The steps share one laser, so their order matters: a second StartLazer in a row must not
  // restart the hum, while a start after a stop records a new play.
  for (const auto& step : steps) {
    Call(step.operation);
    EXPECT_EQ(laser.IsActiveSelf(), step.active) << step.operation;
    EXPECT_EQ(recorder.RunningLoops().size(), step.active ? 1u : 0u) << step.operation;
    EXPECT_EQ(TakePlays(), step.newPlays) << step.operation;
  }
}

TEST_F(SoundManagerTest, TheManagerThatStartedLastIsTheInstance) {
  EXPECT_EQ(SoundManager::instance.Get(), manager);
  SoundManager& second = MakeManager("Sound 2");
  EXPECT_EQ(SoundManager::instance.Get(), manager) << "not before it starts";
  // The second manager takes over when it starts in this frame, not when it is added.
  Frames(1);
  EXPECT_EQ(SoundManager::instance.Get(), &second);
  SoundManager::instance->Click();
  EXPECT_THAT(TakePlays(), ElementsAre("click"));
}

}  // namespace
}  // namespace rubble::test
