/*
 * Readies a track's keys once and then samples them at any time. Prepare needs the property,
 * interpolation and keys to be set; after it, the sampling methods only read. They clamp times
 * outside the keys to the end values and use SegmentAt to find the stretch in between.
 */
#include "platform/animation/AnimationTrack.h"

#include <algorithm>

#include "platform/core/Hermite.h"

namespace rubble {
namespace {

// The glm constructor takes w first, while a key keeps it last.
glm::quat ToQuat(const glm::vec4& value) { return glm::quat(value.w, value.x, value.y, value.z); }

}  // namespace

void AnimationTrack::Prepare() {
  // Goes forwards, so each key is compared with a neighbour whose own sign is already settled.
  if (property == AnimatedProperty::Rotation)
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (glm::dot(keys[i].value, keys[i - 1].value) < 0) keys[i].value = -keys[i].value;
  for (AnimationKey& key : keys) key.slope = glm::vec4(0);
  if (interpolation != KeyInterpolation::Curve) return;
  for (std::size_t i = 1; i + 1 < keys.size(); ++i) {
    const AnimationKey& before = keys[i - 1];
    const AnimationKey& after = keys[i + 1];
    for (int c = 0; c < 4; ++c) {
      const float rise = keys[i].value[c] - before.value[c];
      const float next = after.value[c] - keys[i].value[c];
      // A turning point (or a flat stretch) stays flat, so the curve does not overshoot it.
      if (rise * next <= 0) continue;
      // Keys 0, 2, 6 at times 0, 1, 3 give the middle one the slope (6 - 0) / (3 - 0) = 2.
      keys[i].slope[c] = (after.value[c] - before.value[c]) / (after.time - before.time);
    }
  }
}

std::size_t AnimationTrack::SegmentAt(float time) const {
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey& key) { return t < key.time; });
  // With keys at 0, 1 and 2, time 1 finds the key at 2 and returns index 1: a key's own time
  // belongs to the stretch it begins.
  return static_cast<std::size_t>(next - keys.begin()) - 1;
}

glm::vec4 AnimationTrack::ValueAt(float time) const {
  if (keys.empty()) return glm::vec4(0);
  // These two clamps ensure that SegmentAt gets a time inside the keys and that keys[i + 1]
  // exists.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const std::size_t i = SegmentAt(time);
  const AnimationKey& a = keys[i];
  if (interpolation == KeyInterpolation::Step) return a.value;
  const AnimationKey& b = keys[i + 1];
  const float span = b.time - a.time;
  const float s = (time - a.time) / span;
  if (interpolation == KeyInterpolation::Linear) return glm::mix(a.value, b.value, s);
  return Hermite(a.value, a.slope, b.value, b.slope, span, s);
}

glm::vec3 AnimationTrack::VectorAt(float time) const { return glm::vec3(ValueAt(time)); }

glm::quat AnimationTrack::RotationAt(float time) const {
  // Only linear tracks slerp; step and curve tracks, and times at or beyond the ends, go through
  // ValueAt below.
  if (interpolation == KeyInterpolation::Linear && !keys.empty() && time > keys.front().time &&
      time < keys.back().time) {
    const std::size_t i = SegmentAt(time);
    const AnimationKey& a = keys[i];
    const AnimationKey& b = keys[i + 1];
    return glm::normalize(glm::slerp(ToQuat(a.value), ToQuat(b.value), (time - a.time) / (b.time - a.time)));
  }
  const glm::vec4 value = ValueAt(time);
  // Splined components do not keep unit length, hence the division. A track without keys gives
  // length 0 and so the identity rotation.
  const float length = glm::length(value);
  // Prepare keeps neighbouring keys on one side, so a splined value stays clear of zero.
  return length > 0 ? ToQuat(value / length) : glm::quat(1, 0, 0, 0);
}

bool AnimationTrack::ActiveAt(float time) const {
  if (keys.empty()) return false;
  // A flag has no in-between, whatever the track's interpolation says.
  const AnimationKey& key = time <= keys.front().time  ? keys.front()
                            : time >= keys.back().time ? keys.back()
                                                       : keys[SegmentAt(time)];
  return key.value.x >= 0.5f;
}

}  // namespace rubble
