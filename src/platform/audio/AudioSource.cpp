/*
 * Turns a component's settings into calls on the AudioSystem service. Play() either starts a loop,
 * whose id stays in loopId_ until Stop() clears it, or fires a one-shot for which no handle is
 * kept. Enabling the component may start the clip, and disabling it stops the loop.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/DebugLog.h"

namespace rubble {

RUBBLE_REGISTER(AudioSource, type) {
  type.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume)
      .Field("mute", &AudioSource::mute)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop);
}

AudioSystem& AudioSource::System() const { return Service<AudioSystem>(); }

bool AudioSource::CanPlay(const char* what) const {
  if (IsActiveAndEnabled()) return true;
  Log().Warning(std::string("AudioSource on \"") + Owner().Path() + "\" cannot " + what +
                " while it is disabled or its object inactive");
  return false;
}

float AudioSource::HeardVolume() const {
  if (mute || std::isnan(volume)) return 0;
  return std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  // Stopping first keeps this source to one loop: loopId_ holds a single id, and overwriting it
  // would leave the old loop running with nothing to stop it by.
  Stop();
  if (loop) loopId_ = System().StartLoop(clip, *this);
  else System().PlayOneShot(clip, HeardVolume());
}

void AudioSource::Stop() {
  if (loopId_ == 0) return;
  System().StopLoop(loopId_);
  loopId_ = 0;
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!CanPlay("play a one-shot")) return;
  const float scale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
  // The product is capped because the scale may exceed 1: a volume of 0.5 with a scale of 3 gives
  // 1.5, which is sent as 1.
  System().PlayOneShot(oneShot, std::min(HeardVolume() * scale, 1.0f));
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace rubble
