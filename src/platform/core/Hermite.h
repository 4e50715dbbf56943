#pragma once

namespace rubble {

/// Cubic Hermite interpolation between `from` and `to`, which lie `span` units of time apart, at
/// the fraction `s` (0..1) of the way; the slopes are per unit of time, so they scale with the
/// span. Works for floats and glm vectors alike.
template <class T>
T Hermite(const T& from, const T& fromSlope, const T& to, const T& toSlope, float span, float s) {
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  return h00 * from + (h10 * span) * fromSlope + h01 * to + (h11 * span) * toSlope;
}

}  // namespace rubble
