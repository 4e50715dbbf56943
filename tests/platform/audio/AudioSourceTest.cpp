/*
 * Drives audio sources through activation, playing, volume changes and destruction, and checks
 * what reaches the sound backend. Sources are built inactive, set up and then activated; the
 * engine's recorder notes plays and running loops, and TakePlays() reads and empties the play
 * list, so the next check sees just what happened since. Changes to a running loop's volume are
 * looked at after a frame has run. The last test swaps the recorder for a fake device and back,
 * following a loop as it moves between them.
 */
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AudioSourceTest : public EngineTest {
protected:
  /// An inactive object `name` with a source of `clip`.
  AudioSource& Source(const std::string& name, const char* clip, bool loop, SceneObject* parent = nullptr) {
    SceneObject& object = world.CreateObject(name, parent);
    // Deactivated before the source is added, so that clip, loop and whatever a test sets
    // afterwards are in place when activation starts the clip.
    object.SetActive(false);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.clip = AudioClipRef(clip);
    source.loop = loop;
    return source;
  }

  /// The plays recorded since the last call, as "clip" or "clip (loop)", and clears them.
  std::vector<std::string> TakePlays() {
    std::vector<std::string> plays;
    for (const AudioPlay& play : recorder.Plays()) plays.push_back(play.clip + (play.loop ? " (loop)" : ""));
    recorder.ClearPlays();
    return plays;
  }

  AudioRecorder& recorder = engine.Audio().Recorder();
};

TEST_F(AudioSourceTest, OneShotsLayerOverEachOtherAndOverTheLoop) {
  AudioSource& jet = Source("Jet", "jet drone", true);
  jet.Owner().SetActive(true);
  Frames(3);
  EXPECT_THAT(TakePlays(), ElementsAre("jet drone (loop)"));

  jet.PlayOneShot(AudioClipRef("explosion"));
  jet.PlayOneShot(AudioClipRef("explosion"), 0.5f);
  jet.PlayOneShot(AudioClipRef("sfx/debris"));
  ASSERT_EQ(recorder.Plays().size(), 3u);
  // Has to be read before TakePlays() on the next line empties the list.
  EXPECT_EQ(recorder.Plays()[2].time, engine.Clock().ElapsedTime());
  EXPECT_THAT(TakePlays(), ElementsAre("explosion", "explosion", "sfx/debris"));
  Frames(1);
  // The loop's own play was taken from the list long ago; running loops are kept apart from it.
  EXPECT_THAT(recorder.RunningLoops(), ElementsAre("jet drone"));
  EXPECT_TRUE(jet.IsPlaying());

  // A plain clip's Play() does not cut off the one before it either.
  AudioSource& click = Source("Click", "click", false);
  click.playOnAwake = false;
  click.Owner().SetActive(true);
  click.Play();
  click.Play();
  EXPECT_THAT(TakePlays(), ElementsAre("click", "click"));
  // IsPlaying() does not count a plain clip, even one started a moment ago.
  EXPECT_FALSE(click.IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysWhileItsObjectIsActiveAndResumesOnReactivation) {
  SceneObject& plane = world.CreateObject("Plane");
  AudioSource& engineHum = Source("Engine", "engine drone", true, &plane);
  SceneObject& object = engineHum.Owner();
  // The steps share one source, and each starts from the state the step before it left, so their
  // order matters.
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool playing;
    std::vector<std::string> newPlays;
  } steps[] = {
      {"activated", [&] { object.SetActive(true); }, true, {"engine drone (loop)"}},
      {"a frame later", [&] { Frames(2); }, true, {}},
      {"deactivated", [&] { object.SetActive(false); }, false, {}},
      {"reactivated", [&] { object.SetActive(true); }, true, {"engine drone (loop)"}},
      {"parent deactivated", [&] { plane.SetActive(false); }, false, {}},
      {"parent reactivated", [&] { plane.SetActive(true); }, true, {"engine drone (loop)"}},
      {"source disabled", [&] { engineHum.SetEnabled(false); }, false, {}},
      {"reactivated while disabled", [&] {
         // Activity is not enough while the source is disabled: the loop stays silent until the
         // next step enables it.
         object.SetActive(false);
         object.SetActive(true);
       }, false, {}},
      {"source enabled", [&] { engineHum.SetEnabled(true); }, true, {"engine drone (loop)"}},
      {"Play() again restarts", [&] { engineHum.Play(); }, true, {"engine drone (loop)"}},
      {"stopped", [&] { engineHum.Stop(); }, false, {}},
      {"stopped twice", [&] { engineHum.Stop(); }, false, {}},
      {"played", [&] { engineHum.Play(); }, true, {"engine drone (loop)"}},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(engineHum.IsPlaying(), step.playing) << step.what;
    using Clips = std::vector<std::string>;
    EXPECT_EQ(recorder.RunningLoops(), step.playing ? Clips{"engine drone"} : Clips{}) << step.what;
    EXPECT_EQ(TakePlays(), step.newPlays) << step.what;
  }
  // Six plays have started by now, yet a single loop is left; a restart or stop that forgot its
  // old loop would raise this count.
  EXPECT_EQ(engine.Audio().LoopCount(), 1u);

  world.Destroy(plane);
  // Destruction is given a frame to take effect before the result is checked.
  Frames(1);
  EXPECT_THAT(recorder.RunningLoops(), IsEmpty()) << "destroyed with its parent";
  EXPECT_EQ(engine.Audio().LoopCount(), 0u);

  AudioSource& laser = Source("Laser", "laser hum", true);
  laser.Owner().SetActive(true);
  // This destroys the component and not its object, so the loop has to end without the object
  // being deactivated.
  world.Destroy(laser);
  Frames(1);
  EXPECT_THAT(recorder.RunningLoops(), IsEmpty()) << "the source alone destroyed";
}

TEST_F(AudioSourceTest, WithoutPlayOnActivationOnlyPlayStartsTheClip) {
  AudioSource& siren = Source("Siren", "siren", true);
  siren.playOnAwake = false;
  siren.Owner().SetActive(true);
  EXPECT_THAT(TakePlays(), IsEmpty());

  siren.Play();
  EXPECT_THAT(TakePlays(), ElementsAre("siren (loop)"));
  siren.Owner().SetActive(false);
  siren.Owner().SetActive(true);
  EXPECT_THAT(TakePlays(), IsEmpty()) << "no resuming without play-on-activation";
  EXPECT_FALSE(siren.IsPlaying());

  // An inactive or disabled source refuses to play, and says so.
  siren.Owner().SetActive(false);
  siren.Play();
  siren.Owner().SetActive(true);
  siren.SetEnabled(false);
  siren.PlayOneShot(AudioClipRef("click"));
  EXPECT_THAT(TakePlays(), IsEmpty());
  // One warning comes from Play() on the inactive object, the other from PlayOneShot() on the
  // disabled source.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log.Contains("AudioSource on \"Siren\" cannot play", LogLevel::Warning));

  // No clip plays nothing, quietly.
  AudioSource& empty = Source("Empty", "", true);
  empty.Owner().SetActive(true);
  empty.PlayOneShot(AudioClipRef());
  EXPECT_THAT(TakePlays(), IsEmpty());
  EXPECT_FALSE(empty.IsPlaying());
  // Still the two from above: an empty clip adds no warning, neither on activation nor as a
  // one-shot.
  EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AudioSourceTest, MasterVolumeIsClampedToZeroToOne) {
  const struct {
    float set;
    float master;
  } cases[] = {{0.25f, 0.25f}, {1, 1}, {0, 0}, {-0.5f, 0}, {3, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& each : cases) {
    // Starts from 0.5, which no row expects, so a call that was ignored cannot pass for a clamped
    // one.
    engine.Audio().SetMasterVolume(0.5f);
    engine.Audio().SetMasterVolume(each.set);
    EXPECT_EQ(engine.Audio().MasterVolume(), each.master) << each.set;
  }
}

TEST_F(AudioSourceTest, PlaysAreHeardAtTheSourceVolumeTimesTheMasterVolumeAndRecordedAtZero) {
  AudioSource& blast = Source("Blast", "explosion", false);
  blast.playOnAwake = false;
  blast.Owner().SetActive(true);
  // Source volume times scale is clamped to 0 to 1 first and then multiplied by the master. With
  // master 0.5, volume 1 and scale 4 the product 4 becomes 1 and 0.5 is heard; clamping after the
  // master would give 1. Muting gives 0 whatever the rest.
  const struct {
    float master;
    float volume;
    bool mute;
    float scale;
    float heard;
  } cases[] = {
      {1, 1, false, 1, 1},         {0.5f, 0.8f, false, 1, 0.4f}, {0.5f, 0.8f, false, 0.5f, 0.2f},
      {0.5f, 1, false, 4, 0.5f},   {1, 2, false, 1, 1},          {1, -1, false, 1, 0},
      {0.5f, 0.8f, true, 1, 0},    {0, 0.8f, false, 1, 0},       {0, 1, true, 1, 0},
  };
  for (const auto& each : cases) {
    engine.Audio().SetMasterVolume(each.master);
    blast.volume = each.volume;
    blast.mute = each.mute;
    blast.PlayOneShot(AudioClipRef("debris"), each.scale);
    blast.Play();
    // Both plays are recorded even in the rows where nothing is heard. The indexing below relies
    // on there being two.
    ASSERT_EQ(recorder.Plays().size(), 2u) << "master " << each.master << ", volume " << each.volume;
    EXPECT_FLOAT_EQ(recorder.Plays()[0].volume, each.heard) << "one-shot at master " << each.master << ", volume "
                                                            << each.volume << ", scale " << each.scale;
    // Play() takes no scale, so the expected volume fits it just in the rows with scale 1.
    if (each.scale == 1) {
      EXPECT_FLOAT_EQ(recorder.Plays()[1].volume, each.heard) << "Play() at master " << each.master << ", volume "
                                                              << each.volume;
    }
    recorder.ClearPlays();
  }
}

TEST_F(AudioSourceTest, ARunningLoopFollowsVolumeMuteAndMasterVolume) {
  AudioSource& hum = Source("Laser", "laser hum", true);
  hum.volume = 0.8f;
  hum.Owner().SetActive(true);
  EXPECT_FLOAT_EQ(recorder.LoopVolume("laser hum"), 0.8f);

  // The changes add up: the volume of 0.4 set in the third step is what the halved master turns
  // into 0.2 in the fourth.
  const struct {
    const char* what;
    std::function<void()> change;
    float heard;
  } steps[] = {
      {"muted", [&] { hum.mute = true; }, 0},
      {"unmuted", [&] { hum.mute = false; }, 0.8f},
      {"volume changed", [&] { hum.volume = 0.4f; }, 0.4f},
      {"master halved", [&] { engine.Audio().SetMasterVolume(0.5f); }, 0.2f},
      {"master silent", [&] { engine.Audio().SetMasterVolume(0); }, 0},
  };
  for (const auto& step : steps) {
    step.change();
    // The fields are simply assigned; the running loop has picked up the new values once a frame
    // has run.
    Frames(1);
    EXPECT_FLOAT_EQ(recorder.LoopVolume("laser hum"), step.heard) << step.what;
  }
  EXPECT_THAT(TakePlays(), ElementsAre("laser hum (loop)")) << "a volume change is not a new play";
}

/// A device backend as the windowed player will install one, writing down what it is asked.
class FakeDevice final : public AudioBackend {
public:
  void PlayOneShot(const AudioClipRef& clip, float volume) override { Note("once " + clip.Name(), volume); }
  void StartLoop(AudioLoopId, const AudioClipRef& clip, float volume) override { Note("loop " + clip.Name(), volume); }
  void StopLoop(AudioLoopId) override { calls.push_back("stop"); }
  void SetLoopVolume(AudioLoopId, float volume) override { Note("loop volume", volume); }
  void SetMasterVolume(float volume) override { Note("master", volume); }

  // Volumes are written as rounded whole percent, so 0.8f reads "80" and float error stays out of
  // the compared text.
  void Note(const std::string& what, float volume) {
    calls.push_back(what + " " + std::to_string(static_cast<int>(std::lround(volume * 100))));
  }
  std::vector<std::string> calls;
};

TEST_F(AudioSourceTest, AnInstalledBackendTakesOverTheSoundAndItsRunningLoops) {
  AudioSource& jet = Source("Jet", "jet drone", true);
  jet.volume = 0.5f;
  jet.Owner().SetActive(true);
  engine.Audio().SetMasterVolume(0.8f);
  // Drops the loop's start on the recorder, so that the empty list checked further down speaks for
  // the time with the device.
  TakePlays();

  FakeDevice device;
  engine.Audio().SetBackend(&device);
  EXPECT_THAT(recorder.RunningLoops(), IsEmpty());
  jet.PlayOneShot(AudioClipRef("explosion"));
  jet.mute = true;
  Frames(1);
  jet.Owner().SetActive(false);
  // Installing the device sends it the master volume first and then starts the loop that was
  // already running. The master is passed on its own, so loop and one-shot arrive at the source's
  // 50 and not at 40.
  EXPECT_THAT(device.calls,
              ElementsAre("master 80", "loop jet drone 50", "once explosion 50", "loop volume 0", "stop"));
  EXPECT_THAT(TakePlays(), IsEmpty());

  jet.mute = false;
  jet.Owner().SetActive(true);
  // A null backend hands the sound and the running loop back to the recorder. It also takes out
  // the device, a local that the fixture's engine outlives.
  engine.Audio().SetBackend(nullptr);
  EXPECT_EQ(device.calls.back(), "stop");
  EXPECT_THAT(recorder.RunningLoops(), ElementsAre("jet drone"));
  // Unlike the device, the recorder gives a loop's volume with the master included: 0.5 times 0.8.
  EXPECT_FLOAT_EQ(recorder.LoopVolume("jet drone"), 0.4f);
}

}  // namespace
}  // namespace rubble::test
