#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace rubble {

class GameClock;

/// One clip that started playing, as the AudioRecorder heard it.
struct AudioPlay {
  /// The clip's name.
  std::string clip;
  /// A loop start rather than a one-shot.
  bool loop = false;
  /// The volume heard: the source's volume times the master volume at the time.
  float volume = 1;
  /// Elapsed game time when it started.
  double time = 0;
};

/// The headless backend: plays nothing and writes down every clip that starts (also at a master
/// volume of 0, since the game still played it), the loops that run, and tells a listener.
class AudioRecorder final : public AudioBackend {
public:
  /// How many of the latest plays Plays() keeps; a long headless run must not grow without end.
  static constexpr std::size_t kHistory = 4096;

  /// Plays are stamped with `clock`'s elapsed game time.
  explicit AudioRecorder(const GameClock& clock) : clock_(clock) {}

  void PlayOneShot(const AudioClipRef& clip, float volume) override;
  void StartLoop(AudioLoopId id, const AudioClipRef& clip, float volume) override;
  void StopLoop(AudioLoopId id) override;
  void SetLoopVolume(AudioLoopId id, float volume) override;
  void SetMasterVolume(float volume) override { masterVolume_ = volume; }

  /// The latest plays, oldest first.
  const std::deque<AudioPlay>& Plays() const { return plays_; }
  /// Forgets the recorded plays (running loops stay).
  void ClearPlays() { plays_.clear(); }
  /// The clip names of the loops running now, in the order they started.
  std::vector<std::string> RunningLoops() const;
  /// The volume heard now from the running loop of `clip` (the first if several), or -1 when none runs.
  float LoopVolume(const std::string& clip) const;
  /// Calls `listener` with each play as it starts (nullptr: nobody listens).
  void SetListener(std::function<void(const AudioPlay&)> listener) { listener_ = std::move(listener); }

private:
  struct Loop {
    AudioLoopId id;
    std::string clip;
    float volume;
  };

  void Record(const AudioClipRef& clip, bool loop, float volume);

  const GameClock& clock_;
  float masterVolume_ = 1;
  std::deque<AudioPlay> plays_;
  std::vector<Loop> loops_;
  std::function<void(const AudioPlay&)> listener_;
};

}  // namespace rubble
