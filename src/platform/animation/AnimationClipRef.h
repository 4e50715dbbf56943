#pragma once

#include "platform/core/ContentName.h"

namespace rubble {

struct AnimationClipKind {
  static constexpr const char* kWhat = "an animation clip";
  static constexpr const char* kField = "animationClip";
};

/// An animation clip of the content by name ("tentacleRise", "effects/flash"): the file
/// `animations/<name>.json`. An empty one names no clip.
using AnimationClipRef = ContentName<AnimationClipKind>;

}  // namespace rubble
