#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rubble {

/// What a track of an animation clip drives on its target object.
enum class AnimatedProperty {
  /// The local position.
  Position,
  /// The local rotation; keys are written as Euler degrees and kept as quaternions.
  Rotation,
  /// The local scale.
  Scale,
  /// The object's own active flag; always steps.
  Active,
};

/// How a track goes from one key to the next.
enum class KeyInterpolation {
  /// Straight from key to key; rotations by slerp, the short way round.
  Linear,
  /// Each key's value holds until the next key.
  Step,
  /// Cubic Hermite through the keys with automatic tangents (see AnimationTrack).
  Curve,
};

/// One key of a track: a time in seconds from the start of the clip and a value.
struct AnimationKey {
  float time = 0;
  /// x, y, z of a position or scale; the quaternion's x, y, z, w for a rotation; x 1 or 0 for
  /// an active flag.
  glm::vec4 value{0, 0, 0, 0};
  /// The tangent of a curve track at this key, per second (0 for other tracks).
  glm::vec4 slope{0, 0, 0, 0};
};

/// The keys of one property of one object below an animator, and their value at any time.
///
/// Curve tracks have automatic tangents, worked out per component: at the first and last key,
/// and at a key whose value is a peak, a trough or equal to a neighbour's, the tangent is flat;
/// elsewhere it is the slope from the key before to the key after. So a curve passes through
/// every key, eases in and out at its ends and turning points, and never overshoots a turning
/// point. A rotation curve runs through the quaternions' components and is renormalised.
/// Before the first key a track reads the first value, after the last the last.
class AnimationTrack {
public:
  /// The target: names of descendants of the animator's object joined by '/', "" for the object
  /// itself.
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  /// At least one key, in strictly increasing time.
  std::vector<AnimationKey> keys;

  /// Readies the keys once they are set: turns each rotation to the same side as the one
  /// before (q and -q are the same rotation), then works out the curve tangents.
  void Prepare();

  /// A position or scale at `time`.
  glm::vec3 VectorAt(float time) const;
  /// A rotation at `time`.
  glm::quat RotationAt(float time) const;
  /// An active flag at `time`.
  bool ActiveAt(float time) const;
  /// The time of the last key.
  float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

private:
  // The raw value at `time`: stepped, lerped or splined component by component.
  glm::vec4 ValueAt(float time) const;
  // The key that begins the stretch holding `time`, which lies strictly between the first and
  // the last key.
  std::size_t SegmentAt(float time) const;
};

}  // namespace rubble
