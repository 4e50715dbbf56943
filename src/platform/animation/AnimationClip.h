#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimationTrack.h"

namespace rubble {

/// A keyframed animation of an object and its descendants: tracks of position, rotation, scale
/// and active flag over `length` seconds, played once or looping. Clips are content
/// (`animations/<name>.json`, see AnimationLibrary) and are played by an Animator.
class AnimationClip {
public:
  /// The clip's content name.
  std::string name;
  /// How long one play lasts, in seconds; a clip file without a length ends at its last key.
  float length = 0;
  /// Whether the clip starts over at its end; otherwise its last pose holds.
  bool loop = false;
  std::vector<AnimationTrack> tracks;

  /// The time within the clip after `playTime` seconds of play: wrapped into [0, length) for a
  /// looping clip, held in [0, length] otherwise. A clip of no length stays at 0.
  float ClipTime(float playTime) const;
};

}  // namespace rubble
