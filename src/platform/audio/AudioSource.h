#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

class AudioSystem;

/// Plays a clip of the content for its object: a loop that runs while the object is active
/// (an engine drone, a laser hum) or a plain clip, and any number of one-shots layered on top.
///
/// With playOnAwake set, the clip plays whenever the object becomes active in the hierarchy
/// while the source is enabled (and whenever the source is enabled on an active object). A
/// loop stops when the object is deactivated or destroyed or the source disabled. Volume and
/// mute changes reach a running loop at the next audio step of the frame.
///
/// Play() and PlayOneShot() on a disabled source or an inactive object are refused with a warning.
/// Clips are names only for now, so their lengths are unknown: a plain clip's play is not
/// followed after it starts, and IsPlaying() tells of the loop alone.
class AudioSource final : public Component {
  RUBBLE_COMPONENT(AudioSource)
public:
  /// Plays the clip from its start, cutting off this source's loop (not its one-shots); needs IsActiveAndEnabled().
  void Play();
  /// Stops this source's loop; one-shots play on.
  void Stop();
  /// Plays `clip` once at the volume times `volumeScale`, over whatever plays; needs IsActiveAndEnabled().
  void PlayOneShot(const AudioClipRef& clip, float volumeScale = 1);
  /// Whether this source's loop runs.
  bool IsPlaying() const { return loopId_ != 0; }
  /// The volume heard before the master volume: 0 when muted, else the volume clamped to 0..1.
  float HeardVolume() const;

  void OnEnable() override;
  void OnDisable() override;

  /// The clip Play() and play-on-activation play.
  AudioClipRef clip;
  /// Whether Play() loops the clip.
  bool loop = false;
  /// Whether the clip plays each time the source becomes active and enabled.
  bool playOnAwake = true;
  /// From 0 to 1.
  float volume = 1;
  /// Silences the source without stopping it.
  bool mute = false;

private:
  AudioSystem& System() const;
  bool CanPlay(const char* what) const;

  AudioLoopId loopId_ = 0;
};

}  // namespace rubble
