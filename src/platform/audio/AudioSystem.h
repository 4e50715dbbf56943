#pragma once

#include <vector>

#include "platform/core/EngineService.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/audio/AudioRecorder.h"
#include "platform/core/Ref.h"

namespace rubble {

class AudioSource;
class GameClock;

/// The game's sound as a whole: the master volume every sound is played at, and the backend the
/// sound goes to, the headless AudioRecorder unless another backend is installed (one that stays
/// alive while installed, like the windowed player's device). Audio sources play through it;
/// each frame, at the audio step, it hands volume and mute changes of running loops to the backend.
class AudioSystem final : public EngineService {
public:
  /// Recorded plays are stamped with `clock`'s game time.
  explicit AudioSystem(const GameClock& clock);

  /// The master volume, from 0 (silent) to 1.
  float MasterVolume() const { return masterVolume_; }
  /// Sets the master volume, clamped to 0..1 (NaN counts as 0).
  void SetMasterVolume(float volume);

  /// Sends the sound to `backend` (not owned; nullptr: the recorder), moving the running loops over.
  void SetBackend(AudioBackend* backend);
  /// The backend in use.
  AudioBackend& Backend() const { return *backend_; }
  /// The headless backend, which hears everything while no other backend is installed.
  AudioRecorder& Recorder() { return recorder_; }

  /// Plays `clip` once at `volume`; an empty clip plays nothing.
  void PlayOneShot(const AudioClipRef& clip, float volume);
  /// Loops `clip` at the heard volume of `source`, which it follows; the loop's id, 0 for an empty clip.
  AudioLoopId StartLoop(const AudioClipRef& clip, AudioSource& source);
  /// Stops a loop started by StartLoop; 0 and stopped loops are ignored.
  void StopLoop(AudioLoopId id);
  /// How many loops run.
  std::size_t LoopCount() const { return loops_.size(); }

  /// The audio step of the frame: loops take their sources' current volume.
  void Render() override;

private:
  struct Loop {
    AudioLoopId id;
    AudioClipRef clip;
    float volume;
    Ref<AudioSource> source;
  };

  AudioRecorder recorder_;
  AudioBackend* backend_;
  float masterVolume_ = 1;
  AudioLoopId nextLoop_ = 1;
  std::vector<Loop> loops_;
};

}  // namespace rubble
