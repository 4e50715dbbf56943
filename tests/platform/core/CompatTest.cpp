/*
 * Compares the fallback number conversions with the standard library's, for floats written as
 * shortest text and read back from text. The library's result is taken as the truth, so no
 * expected strings are spelled out. Picked edge cases come first, such as signed zero, the
 * smallest denormals and infinities, then 20000 random bit patterns from a fixed seed, which makes
 * a failure repeatable.
 */
#include "platform/core/Compat.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace rubble {
namespace {

// The fallbacks stand in for the library's own where it lacks them, so here, where it has them,
// they must write and read exactly as it does.
template <typename Float>
std::string Fallback(Float value) {
  char text[64];
  const auto result = compat::ShortestToChars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc{});
  // The conversion writes no terminating zero, so the text ends where the result points.
  return std::string(text, result.ptr);
}

template <typename Float>
std::string Library(Float value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

TEST(CompatTest, ShortestTextIsTheLibrarys) {
  const float floats[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 16.9f, 17.0f, 100.0f, 1e20f, 1e-5f, 123456789.0f,
                          0.000123f, 1234567.0f, 1e7f, 3.4028235e38f, 1.17549435e-38f, 1e-45f, 2.5f, 1e6f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (const float value : floats) EXPECT_EQ(Fallback(value), Library(value)) << value;
  const double doubles[] = {10.0, 2.5, 0.1, 1e100, 1e-300, 123456789012345678.0, 1.0 / 3.0, 5e-324};
  for (const double value : doubles) EXPECT_EQ(Fallback(value), Library(value)) << value;

  // Any bit pattern of a finite float.
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint32_t bits = static_cast<uint32_t>(random());
    float value;
    // Copying the bytes turns the bits into a float without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    // Just a NaN differs from itself. An infinity is not skipped and is compared like the rest.
    if (value != value) continue;
    ASSERT_EQ(Fallback(value), Library(value)) << bits;
  }
}

TEST(CompatTest, ShortestTextRefusesASmallBuffer) {
  // 16.25 needs five characters, two more than fit.
  char text[3];
  const auto result = compat::ShortestToChars(text, text + sizeof text, 16.25f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(CompatTest, FloatReadingIsTheLibrarys) {
  const char* texts[] = {"1",    "-2.5", "0.1",  "1e5",   "1e-5", "  1",  "+1",  "0x1p3", "abc",  "",
                         "1e40", "-1e40", "1.5x", "3.25 ", ".5",  "5.",  "inf", "-nan", "1e-50", "e5"};
  for (const char* text : texts) {
    const char* end = text + std::strlen(text);
    float fallback = -7.0f;
    float library = -7.0f;
    const auto ours = compat::FloatFromChars(text, end, fallback);
    const auto theirs = std::from_chars(text, end, library);
    EXPECT_EQ(ours.ec, theirs.ec) << '"' << text << '"';
    // When the library refuses a text, the error codes alone are compared, not the value or the
    // end pointer.
    if (theirs.ec != std::errc{}) continue;
    // Reading may stop early: "1.5x" uses three characters and leaves the x.
    EXPECT_EQ(ours.ptr - text, theirs.ptr - text) << '"' << text << '"';
    // A NaN equals nothing, so for "-nan" the error code and length have to do.
    if (library == library) {
      EXPECT_EQ(fallback, library) << '"' << text << '"';
    }
  }
}

}  // namespace
}  // namespace rubble
