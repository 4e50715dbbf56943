#pragma once

#include <vector>

namespace rubble {

/// One key of an animation curve: a time, a value and the slopes on either side.
struct CurveKey {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

/// A curve of keys evaluated by cubic Hermite interpolation between neighbouring keys and
/// clamped outside them (before the first key it reads the first value, after the last the
/// last). Game content uses curves over [0, 1].
class AnimationCurve {
public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<CurveKey> keys);

  /// A straight line from (t0, v0) to (t1, v1).
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  /// The curve's value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<CurveKey>& Keys() const { return keys_; }

private:
  std::vector<CurveKey> keys_;  // sorted by time
};

}  // namespace rubble
