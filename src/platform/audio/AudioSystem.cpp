/*
 * Keeps the list of running loops and passes sounds on to the current backend. The list, not the
 * backend, is the record: it holds the clip and last sent volume of a loop, so loops can be
 * started again on another backend and Render() sends a volume when it has changed. Loop ids are
 * numbered here, so the ids that sources hold stay valid across a switch of backend.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"

namespace rubble {

AudioSystem::AudioSystem(const GameClock& clock) : recorder_(clock), backend_(&recorder_) {}

void AudioSystem::SetMasterVolume(float volume) {
  masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  backend_->SetMasterVolume(masterVolume_);
}

void AudioSystem::SetBackend(AudioBackend* backend) {
  AudioBackend* next = backend ? backend : &recorder_;
  if (next == backend_) return;
  // The old backend is silenced before the pointer moves, and the new one gets the master volume
  // before its loops start, so none begins ahead of that level.
  for (const Loop& loop : loops_) backend_->StopLoop(loop.id);
  backend_ = next;
  backend_->SetMasterVolume(masterVolume_);
  for (const Loop& loop : loops_) backend_->StartLoop(loop.id, loop.clip, loop.volume);
}

void AudioSystem::PlayOneShot(const AudioClipRef& clip, float volume) {
  if (clip.IsEmpty()) return;
  backend_->PlayOneShot(clip, volume);
}

AudioLoopId AudioSystem::StartLoop(const AudioClipRef& clip, AudioSource& source) {
  if (clip.IsEmpty()) return 0;
  const AudioLoopId id = nextLoop_++;
  const float volume = source.HeardVolume();
  loops_.push_back({id, clip, volume, Ref<AudioSource>(source)});
  backend_->StartLoop(id, clip, volume);
  return id;
}

void AudioSystem::StopLoop(AudioLoopId id) {
  const auto found = std::find_if(loops_.begin(), loops_.end(), [id](const Loop& loop) { return loop.id == id; });
  if (found == loops_.end()) return;
  loops_.erase(found);
  backend_->StopLoop(id);
}

void AudioSystem::Render() {
  for (std::size_t i = 0; i < loops_.size();) {
    Loop& loop = loops_[i];
    AudioSource* source = loop.source.Get();
    if (!source) {
      // Sources stop their loops when disabled; this only guards against one that never did.
      backend_->StopLoop(loop.id);
      // Erasing slides the next loop into index i, so i advances only when the current loop stays.
      loops_.erase(loops_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const float volume = source->HeardVolume();
    if (volume != loop.volume) {
      loop.volume = volume;
      backend_->SetLoopVolume(loop.id, volume);
    }
    ++i;
  }
}

}  // namespace rubble
