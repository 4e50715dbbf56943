#pragma once

#include <cstdint>

#include "platform/audio/AudioClipRef.h"

namespace rubble {

/// Names one running loop, given out by the AudioSystem; 0 is never used.
using AudioLoopId = uint64_t;

/// Where the AudioSystem's sound goes: the headless AudioRecorder, or a device backend. Volumes
/// handed to a backend are the source's (0 to 1); the backend applies the master volume on top,
/// to what plays already as well as to what starts later.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  /// Plays `clip` once at `volume`, over whatever already plays.
  virtual void PlayOneShot(const AudioClipRef& clip, float volume) = 0;
  /// Starts playing `clip` over and over at `volume` until StopLoop(id); each loop has an id of
  /// its own, never used before.
  virtual void StartLoop(AudioLoopId id, const AudioClipRef& clip, float volume) = 0;
  /// Stops the loop `id`; unknown ids are ignored.
  virtual void StopLoop(AudioLoopId id) = 0;
  /// Changes the volume of the running loop `id`.
  virtual void SetLoopVolume(AudioLoopId id, float volume) = 0;
  /// The master volume (0 to 1) changed.
  virtual void SetMasterVolume(float volume) = 0;
};

}  // namespace rubble
