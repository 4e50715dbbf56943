/*
 * Checks how a parsed clip gives a pose for a given time. The helpers build a clip from JSON text
 * without a file. Tests sample its tracks through VectorAt, RotationAt and ActiveAt, which hold
 * the first or last key outside the keys, while ClipTime first turns a play time into a time
 * within the clip. Expected values are worked out by hand from the keys.
 */
#include <gmock/gmock.h>

#include "platform/animation/AnimationLibrary.h"
#include "platform/core/Transform.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

// A clip from the text of a clip file.
AnimationClip Clip(const std::string& text) {
  return AnimationLibrary::Parse(nlohmann::json::parse(text), "test", "animations/test.json");
}

// A clip of one position track with these keys, interpolated so.
AnimationClip PositionClip(const std::string& interpolation, const std::string& keys) {
  return Clip(R"({"format": "rubble-animation", "version": 1, "tracks": [{"property": "position", "interpolation": ")" +
              interpolation + R"(", "keys": )" + keys + "}]}");
}

// The angle of the turn from one rotation to the other, in degrees; by the chord, which stays
// precise for nearly equal rotations where an arc cosine would not.
float Degrees(const glm::quat& a, const glm::quat& b) {
  // A quaternion and its negative are the same rotation, so the nearer of the two is taken;
  // otherwise equal turns could measure as 360 degrees.
  const glm::quat near = glm::dot(a, b) < 0 ? -b : b;
  // Rotations t degrees apart lie t / 2 apart as unit quaternions, which makes the chord 2 sin(t /
  // 4). For 90 degrees it is about 0.765, and 4 asin(0.383) gives 90 back. The min keeps rounding
  // from passing asin a value above 1.
  const float chord = glm::length(glm::vec4(a.x - near.x, a.y - near.y, a.z - near.z, a.w - near.w));
  return glm::degrees(4 * std::asin(std::min(1.0f, chord / 2)));
}

TEST(AnimationClipTest, LinearAndStepTracksRunBetweenKeysAndHoldOutsideThem) {
  const AnimationTrack linear = PositionClip("linear", "[[1, 0, 0, 0], [3, 4, -2, 8]]").tracks[0];
  ExpectNear(linear.VectorAt(0), {0, 0, 0}, 1e-6f, "before the first key");
  ExpectNear(linear.VectorAt(2), {2, -1, 4}, 1e-6f, "half way");
  // (2.5 - 1) / (3 - 1) is 0.75 of the way, and 0.75 of (4, -2, 8) is (3, -1.5, 6).
  ExpectNear(linear.VectorAt(2.5f), {3, -1.5f, 6}, 1e-6f);
  ExpectNear(linear.VectorAt(9), {4, -2, 8}, 1e-6f, "after the last key");

  const AnimationTrack step = PositionClip("step", "[[0, 1, 1, 1], [1, 2, 2, 2], [2, 3, 3, 3]]").tracks[0];
  ExpectNear(step.VectorAt(0.99f), {1, 1, 1}, 0, "a key holds until the next");
  ExpectNear(step.VectorAt(1), {2, 2, 2}, 0, "the next takes over on its time");
  ExpectNear(step.VectorAt(1.5f), {2, 2, 2}, 0);
  ExpectNear(step.VectorAt(5), {3, 3, 3}, 0);
}

TEST(AnimationClipTest, CurvesPassThroughTheKeysEaseAtTheEndsAndNeverOvershootATurn) {
  // Rising through the middle key, the tangent there is the slope from the key before to the
  // key after: (3 - 0) / 2. The first key's is flat.
  const AnimationTrack rising = PositionClip("curve", "[[0, 0, 0, 0], [1, 1, 0, 0], [2, 3, 0, 0]]").tracks[0];
  EXPECT_FLOAT_EQ(rising.VectorAt(1).x, 1);
  // Hermite at s = 0.5 from 0 (flat) to 1 (slope 1.5) over one second: 0.5 - 0.125 * 1.5.
  EXPECT_NEAR(rising.VectorAt(0.5f).x, 0.3125f, 1e-6f);
  // The second half starts at 1 with slope 1.5 and ends flat at 3, so halfway it is 0.5 + 0.1875 +
  // 1.5 = 2.1875.
  EXPECT_NEAR(rising.VectorAt(1.5f).x, 1.0f * 0.5f + 1.5f * 0.125f + 3 * 0.5f, 1e-6f);
  // A straight line to the next key would already be at 0.01 here, ten times the tolerance.
  EXPECT_NEAR(rising.VectorAt(0.01f).x, 0, 1e-3f) << "flat at the start";

  // A peak keeps a flat tangent: each side is a symmetric ease, and nothing goes above it.
  const AnimationTrack peak = PositionClip("curve", "[[0, 0, 0, 0], [1, 2, 0, 0], [2, 0, 0, 0]]").tracks[0];
  EXPECT_NEAR(peak.VectorAt(0.5f).x, 1, 1e-6f);
  float highest = 0;
  // Steps of 0.01 may not land exactly on the peak at 1, hence the wider tolerance of the second
  // check.
  for (float t = 0; t <= 2; t += 0.01f) highest = std::max(highest, peak.VectorAt(t).x);
  EXPECT_LE(highest, 2.0f + 1e-6f);
  EXPECT_NEAR(highest, 2, 1e-3f);
}

TEST(AnimationClipTest, RotationsAreWrittenInDegreesAndSlerpedTheShortWay) {
  const AnimationClip clip = Clip(R"({"format": "rubble-animation", "version": 1, "tracks": [
      {"path": "a", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
      {"path": "b", "property": "rotation", "keys": [[0, 0, 170, 0], [1, 0, -170, 0]]},
      {"path": "c", "property": "rotation", "interpolation": "curve", "keys": [[0, 0, 0, -10], [1, 0, 0, 10], [2, 0, 0, -10]]},
      {"path": "d", "property": "rotation", "interpolation": "curve", "keys": [[0, 0, 170, 0], [1, 0, -170, 0]]}]})");
  const AnimationTrack& quarter = clip.tracks[0];
  EXPECT_LT(Degrees(quarter.RotationAt(0.5f), EulerDegrees({0, 45, 0})), 0.01f) << "slerp turns at an even rate";
  EXPECT_LT(Degrees(quarter.RotationAt(0.25f), EulerDegrees({0, 22.5f, 0})), 0.01f);
  EXPECT_LT(Degrees(quarter.RotationAt(7), EulerDegrees({0, 90, 0})), 0.01f);
  EXPECT_LT(Degrees(clip.tracks[1].RotationAt(0.5f), EulerDegrees({0, 180, 0})), 0.01f)
      << "from 170 to -170 degrees is 20 degrees through 180, not 340 back through 0";

  const AnimationTrack& sway = clip.tracks[2];
  EXPECT_LT(Degrees(sway.RotationAt(1), EulerDegrees({0, 0, 10})), 0.01f) << "a curve passes through its keys";
  // The curve is flat at both the -10 and the 10 degree key, so the midpoint between them is 0.
  EXPECT_LT(Degrees(sway.RotationAt(0.5f), EulerDegrees({0, 0, 0})), 0.05f) << "eased evenly between the turns";
  EXPECT_NEAR(glm::length(sway.RotationAt(0.3f)), 1, 1e-5f);
  EXPECT_LT(Degrees(clip.tracks[3].RotationAt(0.5f), EulerDegrees({0, 180, 0})), 0.01f)
      << "a curve takes the short way too";
}

TEST(AnimationClipTest, ALoopingClipWrapsAndAnyOtherHoldsItsEnd) {
  const char* tracks = R"("tracks": [{"property": "scale", "keys": [[0, 1, 1, 1], [0.5, 2, 2, 2]]},
                                     {"path": "x", "property": "active", "keys": [[0, true], [1.5, false]]}])";
  const AnimationClip once = Clip(std::string(R"({"format": "rubble-animation", "version": 1, )") + tracks + "}");
  // The scale track ends at 0.5 and the active track at 1.5; the later one sets the length.
  EXPECT_FLOAT_EQ(once.length, 1.5f) << "the length defaults to the last key of any track";
  EXPECT_FALSE(once.loop);
  EXPECT_FLOAT_EQ(once.ClipTime(0.7f), 0.7f);
  EXPECT_FLOAT_EQ(once.ClipTime(40), 1.5f);
  EXPECT_FALSE(once.tracks[1].ActiveAt(once.ClipTime(40))) << "past the end the last pose holds";

  const AnimationClip looping =
      Clip(std::string(R"({"format": "rubble-animation", "version": 1, "loop": true, "length": 2, )") + tracks + "}");
  EXPECT_FLOAT_EQ(looping.length, 2);
  EXPECT_NEAR(looping.ClipTime(4.25f), 0.25f, 1e-6f);
  EXPECT_FLOAT_EQ(looping.ClipTime(2), 0) << "the end is the start again";
  EXPECT_NEAR(looping.ClipTime(-0.5f), 1.5f, 1e-6f) << "playing backwards wraps too";
  // 4.25 wraps to 0.25, half way to the scale key at 0.5, hence 1.5.
  ExpectNear(looping.tracks[0].VectorAt(looping.ClipTime(4.25f)), {1.5f, 1.5f, 1.5f}, 1e-5f);
  // 5 wraps to 1, before the flag goes off at 1.5; 5.6 wraps to 1.6, after it.
  EXPECT_TRUE(looping.tracks[1].ActiveAt(looping.ClipTime(5)));
  EXPECT_FALSE(looping.tracks[1].ActiveAt(looping.ClipTime(5.6f)));

  // Wrapping by a length of 0 has no answer in floating point, so this case needs a result of its
  // own.
  const AnimationClip empty = Clip(R"({"format": "rubble-animation", "version": 1, "loop": true, "tracks": []})");
  EXPECT_FLOAT_EQ(empty.ClipTime(3), 0) << "a clip of no length stays at its start";
}

}  // namespace
}  // namespace rubble::test
