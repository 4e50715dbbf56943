/*
 * Evaluates time-sorted keys as a piecewise cubic curve, with the sort in the constructor making
 * the binary search in Evaluate() possible.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>

#include "platform/core/Hermite.h"

namespace rubble {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Giving both keys the chord's slope makes the cubic a straight line: (0, 0) to (2, 1) has slope
  // 0.5. Equal times get slope 0 to avoid dividing by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // Not a number (0 / 0 of a clock not yet started, say) reads the start, not past the end.
  if (!(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The checks above leave time strictly between the first and last keys, so both neighbours
  // exist. With keys at 0, 1 and 2, time 1 picks the segment from 1 to 2.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const CurveKey& key) { return t < key.time; });
  const CurveKey& a = *(next - 1);
  const CurveKey& b = *next;
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  return Hermite(a.value, a.outTangent, b.value, b.inTangent, span, (time - a.time) / span);
}

}  // namespace rubble
