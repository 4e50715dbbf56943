/*
 * Keeps two records: a history of starts, and the loops running now. One-shots and loop starts
 * both pass through Record, while stops and volume changes touch the loop list alone.
 */
#include "platform/audio/AudioRecorder.h"

#include <algorithm>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/GameClock.h"

namespace rubble {

void AudioRecorder::Record(const AudioClipRef& clip, bool loop, float volume) {
  AudioPlay play{clip.Name(), loop, volume * masterVolume_, clock_.ElapsedTime()};
  if (plays_.size() == kHistory) plays_.pop_front();
  plays_.push_back(play);
  // Passes the local copy, so a listener may call ClearPlays and still read its play.
  if (listener_) listener_(play);
}

void AudioRecorder::PlayOneShot(const AudioClipRef& clip, float volume) { Record(clip, false, volume); }

void AudioRecorder::StartLoop(AudioLoopId id, const AudioClipRef& clip, float volume) {
  // Listed before Record, so the listener already finds it in RunningLoops.
  loops_.push_back({id, clip.Name(), volume});
  Record(clip, true, volume);
}

void AudioRecorder::StopLoop(AudioLoopId id) {
  std::erase_if(loops_, [id](const Loop& loop) { return loop.id == id; });
}

void AudioRecorder::SetLoopVolume(AudioLoopId id, float volume) {
  for (Loop& loop : loops_)
    if (loop.id == id) loop.volume = volume;
}

std::vector<std::string> AudioRecorder::RunningLoops() const {
  std::vector<std::string> clips;
  for (const Loop& loop : loops_) clips.push_back(loop.clip);
  return clips;
}

float AudioRecorder::LoopVolume(const std::string& clip) const {
  const auto found = std::find_if(loops_.begin(), loops_.end(), [&](const Loop& loop) { return loop.clip == clip; });
  // Master volume is applied on reading: 0.5 under a master of 0.5 gives 0.25.
  return found == loops_.end() ? -1.0f : found->volume * masterVolume_;
}

}  // namespace rubble
