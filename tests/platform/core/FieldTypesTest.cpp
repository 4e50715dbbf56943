/*
 * Checks how field values are computed and how they pass to and from JSON. Curves are sampled
 * between and beyond their keys. The fieldjson readers must throw FieldError for a value that does
 * not fit its type, and the writers must keep non-finite numbers readable as text.
 */
#include <cmath>
#include <functional>
#include <limits>

#include <gmock/gmock.h>

#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
  // A smooth rise from 0 to 1 with flat ends is the smoothstep curve.
  const AnimationCurve ease({{0, 0, 0, 0}, {1, 1, 0, 0}});
  // Runs from value 2 at time 0 to value 4 at time 1, so time 0.75 gives 2 + 0.75 * 2 = 3.5.
  const AnimationCurve line = AnimationCurve::Linear(0, 2, 1, 4);
  struct Case {
    const AnimationCurve* curve;
    float time;
    float value;
  };
  // Smoothstep is 3t² - 2t³, so 0.25 gives 0.1875 - 0.03125 = 0.15625.
  for (const Case& c : {Case{&ease, -1, 0}, Case{&ease, 0.25f, 0.15625f}, Case{&ease, 0.5f, 0.5f},
                        Case{&ease, 2, 1}, Case{&line, 0.5f, 3}, Case{&line, 0.75f, 3.5f}, Case{&line, 5, 4}})
    EXPECT_NEAR(c.curve->Evaluate(c.time), c.value, 1e-5) << "at " << c.time;
  EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
  EXPECT_EQ(line.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2) << "not a number reads the first key";
}

TEST(FieldValuesTest, ColoursRotationsAndNumbersReadFromContent) {
  // Digits are read as red, green, blue, alpha: 80 is 128 of 255. With six digits alpha becomes 1.
  EXPECT_EQ(fieldjson::ToVec4("#ff800000"), glm::vec4(1, 128 / 255.0f, 0, 0));
  EXPECT_EQ(fieldjson::ToVec4("#000000"), glm::vec4(0, 0, 0, 1));
  EXPECT_THROW(fieldjson::ToVec4("#12345g"), FieldError);

  const glm::quat turned = fieldjson::ToQuat({0, 0, 0, 2});
  EXPECT_FLOAT_EQ(turned.w, 1) << "rotations are normalised";
  // A rotation of length zero cannot be normalised.
  EXPECT_THROW(fieldjson::ToQuat({0, 0, 0, 0}), FieldError);

  EXPECT_THROW(fieldjson::ToInt(3.5), FieldError);
  EXPECT_THROW(fieldjson::ToInt(int64_t{1} << 40), FieldError);
  EXPECT_EQ(fieldjson::ToFloat(2), 2.0f) << "whole numbers are floats too";
  // Plain widening of 0.1f to double would show 0.10000000149.
  EXPECT_EQ(fieldjson::FromFloat(0.1f).get<double>(), 0.1) << "floats show their shortest form";
}

}  // namespace
}  // namespace rubble::test

namespace rubble::test {
namespace {

TEST(FieldValuesTest, ValuesPastTheirTypesRangeAreRefusedNotWrappedOrMadeInfinite) {
  // Reads are wrapped in lambdas so that they throw inside EXPECT_THROW and not while the table is
  // built. In the rotation case both parts fit a float, but their length, about 4.24e38, does not.
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"a double that is no float", [] { fieldjson::ToFloat(1e39); }},
      {"the same in a vector", [] { fieldjson::ToVec3(nlohmann::json::array({0, -1e39, 0})); }},
      {"an unsigned past the signed range", [] { fieldjson::ToInt(nlohmann::json(uint64_t{18446744073709551615u})); }},
      {"a rotation whose length overflows", [] { fieldjson::ToQuat(nlohmann::json::array({3e38, 3e38, 0, 0})); }},
  };
  for (const auto& [what, read] : refused) EXPECT_THROW(read(), FieldError) << what;
  EXPECT_EQ(fieldjson::ToFloat(3.4e38), 3.4e38f) << "the largest floats still read";
}

TEST(FieldValuesTest, ValuesThatAreNotFiniteAreDumpedAsSuch) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<float, const char*> cases[] = {{inf, "inf"}, {-inf, "-inf"}, {std::nanf(""), "nan"}};
  for (const auto& [value, shown] : cases) {
    EXPECT_EQ(fieldjson::FromFloat(value), shown);
    EXPECT_EQ(fieldjson::FromVec3({0, value, 0})[1], shown);
  }
  // A gradient key stays a [time, colour] pair even when its time is not a number.
  const nlohmann::json gradient = fieldjson::FromGradient(ColorGradient({{inf, glm::vec4(1)}}));
  // Must hold before the double index below, which throws on a value that is no array.
  ASSERT_TRUE(gradient[0].is_array()) << gradient;
  EXPECT_EQ(gradient[0][0], "inf");
}

}  // namespace
}  // namespace rubble::test
