#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

struct Mix_Chunk;

namespace rubble {

class DebugLog;

/// Plays the game's sound on the device through SDL_mixer: 44.1 kHz stereo with a short buffer,
/// clips read once from `<folder>/<name>.wav` and kept. Every one-shot gets a channel of its
/// own, so sounds layer instead of cutting each other off; when all channels are busy there are
/// more, up to kMaxChannels. Each loop holds a channel until stopped. The master volume is the
/// mixer's, so it reaches what already plays. Without a sound device every call does nothing.
/// SDL_mixer is one per process, so only one backend may be open at a time.
class SdlAudioBackend final : public AudioBackend {
public:
  /// Channels mixed from the start.
  static constexpr int kStartChannels = 16;
  /// The most channels there will be; a one-shot with all of them busy is not played.
  static constexpr int kMaxChannels = 256;

  /// Clips come from `folder`, lines go to `log`. Every call is passed on to `echo` as well (not
  /// owned; nullptr for none), so a script driving the window still hears which sounds start.
  explicit SdlAudioBackend(DebugLog& log, std::filesystem::path folder = RUBBLE_GENERATED_DIR "/sounds",
                           AudioBackend* echo = nullptr);
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  /// Opens the sound device; false, with one line on the log, when there is none (the backend then stays silent).
  bool Open();
  /// Whether the device is open.
  bool IsOpen() const { return open_; }

  void PlayOneShot(const AudioClipRef& clip, float volume) override;
  void StartLoop(AudioLoopId id, const AudioClipRef& clip, float volume) override;
  void StopLoop(AudioLoopId id) override;
  void SetLoopVolume(AudioLoopId id, float volume) override;
  void SetMasterVolume(float volume) override;

  /// How many channels are mixed now.
  int ChannelCount() const { return channels_; }
  /// How many channels play now, one-shots and loops.
  int PlayingCount() const;
  /// The channel loop `id` plays on, or -1 when it does not run.
  int LoopChannel(AudioLoopId id) const;

private:
  struct Loop {
    AudioLoopId id;
    int channel;
  };

  Mix_Chunk* Clip(const std::string& name);
  int FreeChannel();

  DebugLog& log_;
  std::filesystem::path folder_;
  AudioBackend* echo_;
  bool open_ = false;
  int channels_ = 0;
  float masterVolume_ = 1;
  bool warnedBusy_ = false;
  std::unordered_map<std::string, Mix_Chunk*> clips_;  // nullptr: the clip could not be read
  std::vector<Loop> loops_;
};

}  // namespace rubble
