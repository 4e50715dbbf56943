/*
 * Runs the audio backend against a real SDL_mixer on a soundless driver and checks the result from
 * three sides: the backend's own counters, SDL_mixer's channel state and the recorder the backend
 * was handed. The fixture writes two tones as WAV files into a temporary folder; a test opens the
 * backend, plays or loops them, then compares. The driver is chosen through an environment
 * variable, so it has to be set before Open. The counts of playing channels rely on the tones
 * still sounding when they are taken.
 */
#include "platform/player/SdlAudioBackend.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <SDL2/SDL_mixer.h>

#include "platform/audio/AudioClipRef.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameClock.h"
#include "soundgen/Wav.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;

// SDL's "dummy" driver mixes in real time into nothing, so channels play and finish as on a
// device, without one.
class SdlAudioBackendTest : public ::testing::Test {
protected:
  SdlAudioBackendTest() {
    // The environment outlives a test, so this also replaces the driver name that the test without
    // a device leaves behind.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    WriteTone("boom", 2.0f);
    WriteTone("ui/hum", 2.0f);
    log.AddSink(lines);
  }

  // A mono clip of `seconds` of a quiet tone, long enough to still play while a test looks.
  void WriteTone(const std::string& name, float seconds) const {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 22050));
    // Steps of 0.05 radians at 22050 samples a second give about 175 Hz, and the peak of 3000 is
    // under a tenth of the 16-bit range.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(3000 * std::sin(static_cast<double>(i) * 0.05));
    // A name may hold a path: "ui/hum" needs the folder ui, while for "boom" the parent is the
    // temporary folder itself.
    std::filesystem::create_directories((folder.Path() / name).parent_path());
    soundgen::WriteFileWhole(folder.Path() / (name + ".wav"), soundgen::EncodeWav(samples, 22050));
  }

  TempFolder folder;
  MemoryLogSink lines;
  DebugLog log;
  GameClock clock;
  AudioRecorder recorder{clock};
  // Declared after the log, folder and recorder because its initializer uses them. The clips are
  // written later, in the constructor's body.
  SdlAudioBackend backend{log, folder.Path(), &recorder};
  const AudioClipRef boom{"boom"};
  const AudioClipRef hum{"ui/hum"};
};

TEST_F(SdlAudioBackendTest, OneShotsLayerOnChannelsOfTheirOwnAndMoreChannelsComeWhenAllAreBusy) {
  ASSERT_TRUE(backend.Open());
  EXPECT_EQ(backend.ChannelCount(), SdlAudioBackend::kStartChannels);
  const int plays = SdlAudioBackend::kStartChannels + 4;
  for (int i = 0; i < plays; ++i) backend.PlayOneShot(boom, 0.5f);
  EXPECT_EQ(backend.PlayingCount(), plays) << "no one-shot cut another off";
  EXPECT_GE(backend.ChannelCount(), plays);
  EXPECT_EQ(recorder.Plays().size(), static_cast<std::size_t>(plays)) << "the echo hears every play";
  EXPECT_EQ(lines.Count(LogLevel::Error), 0u);
}

TEST_F(SdlAudioBackendTest, ALoopKeepsItsChannelUntilStoppedAndTakesVolumeChanges) {
  ASSERT_TRUE(backend.Open());
  backend.StartLoop(7, hum, 0.5f);
  const int channel = backend.LoopChannel(7);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(Mix_Playing(channel));
  // Asking with -1 only reads the volume. MIX_MAX_VOLUME is 128, so 0.5 must arrive as 64, and
  // 0.25 further down as 32.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

  // One-shots filling every other channel and more leave the loop alone.
  for (int i = 0; i < SdlAudioBackend::kStartChannels; ++i) backend.PlayOneShot(boom, 1);
  EXPECT_EQ(backend.LoopChannel(7), channel);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);
  EXPECT_EQ(backend.PlayingCount(), SdlAudioBackend::kStartChannels + 1);

  backend.SetLoopVolume(7, 0.25f);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
  backend.StopLoop(99);  // not a loop: ignored
  EXPECT_TRUE(Mix_Playing(channel));
  backend.StopLoop(7);
  EXPECT_FALSE(Mix_Playing(channel));
  EXPECT_EQ(backend.LoopChannel(7), -1);
  EXPECT_THAT(recorder.RunningLoops(), ::testing::IsEmpty());
}

TEST_F(SdlAudioBackendTest, TheMasterVolumeIsTheMixersBeforeAndAfterOpening) {
  backend.SetMasterVolume(0.5f);
  ASSERT_TRUE(backend.Open());
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  backend.StartLoop(1, hum, 1);
  backend.SetMasterVolume(0);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  // A master volume of 0 must not be multiplied into the channel, which still reads 128.
  EXPECT_EQ(Mix_Volume(backend.LoopChannel(1), -1), MIX_MAX_VOLUME) << "the source's own volume stays apart";
}

TEST_F(SdlAudioBackendTest, AClipThatCannotBeReadIsReportedOnceAndPlaysNothing) {
  ASSERT_TRUE(backend.Open());
  const AudioClipRef missing("no such clip");
  backend.PlayOneShot(missing, 1);
  backend.PlayOneShot(missing, 1);
  backend.StartLoop(3, missing, 1);
  EXPECT_EQ(backend.PlayingCount(), 0);
  EXPECT_EQ(backend.LoopChannel(3), -1);
  EXPECT_EQ(lines.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(lines.Contains("no such clip", LogLevel::Error));
  backend.PlayOneShot(boom, 1);
  EXPECT_EQ(backend.PlayingCount(), 1) << "other clips still play";
}

TEST_F(SdlAudioBackendTest, WithoutASoundDeviceTheGameGoesOnSilentAfterOneLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(backend.Open());
  EXPECT_FALSE(backend.IsOpen());
  backend.PlayOneShot(boom, 1);
  backend.StartLoop(1, hum, 1);
  backend.SetLoopVolume(1, 0.5f);
  backend.SetMasterVolume(0.3f);
  EXPECT_EQ(backend.LoopChannel(1), -1);
  // Counts lines of every level, so the calls made after the failed Open must log nothing more.
  EXPECT_EQ(lines.lines.size(), 1u);
  EXPECT_TRUE(lines.Contains("no sound device", LogLevel::Warning));
  EXPECT_THAT(recorder.RunningLoops(), ElementsAre("ui/hum")) << "the echo still hears the game";
  EXPECT_EQ(recorder.Plays().size(), 2u);
}

}  // namespace
}  // namespace rubble::test
