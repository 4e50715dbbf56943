#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace rubble {

float AnimationClip::ClipTime(float playTime) const {
  if (!(length > 0)) return 0;
  if (!loop) return std::clamp(playTime, 0.0f, length);
  const float wrapped = playTime - std::floor(playTime / length) * length;
  // Rounding can land a hair past the end (or on it); that is the start again.
  return wrapped >= length || wrapped < 0 ? 0 : wrapped;
}

}  // namespace rubble
