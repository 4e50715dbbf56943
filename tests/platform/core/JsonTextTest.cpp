/*
 * Checks two guards around JSON parsing: text nested deeper than kMaxJsonDepth is refused with
 * JsonTextError, and JsonInt64 gives a value only for whole numbers that fit a signed 64-bit
 * integer.
 */
#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rubble::test {
namespace {

// Nested(3) gives "[[[]]]", valid JSON exactly that deep.
std::string Nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonTextTest, NestingIsCountedOutsideStringsUpToTheLimit) {
  const struct {
    std::string text;
    bool accepted;
  } cases[] = {
      {Nested(kMaxJsonDepth), true},
      {Nested(kMaxJsonDepth + 1), false},
      {R"({"a": [{"b": []}]})", true},
      // Brackets inside strings, and after an escaped quote, are text.
      {R"(["[[[[", "\"{{{{", "\\"])", true},
      {"[\"" + std::string(kMaxJsonDepth * 2, '[') + "\"]", true},
  };
  for (const auto& c : cases) {
    if (c.accepted) EXPECT_NO_THROW(ParseJsonText(c.text)) << c.text.substr(0, 40);
    else EXPECT_THROW(ParseJsonText(c.text), JsonTextError) << c.text.substr(0, 40);
  }
}

TEST(JsonTextTest, WholeNumbersReadAs64BitSignedOrNotAtAll) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } cases[] = {
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"1.0", std::nullopt},
      {"\"1\"", std::nullopt},
  };
  // 9223372036854775808 is one past INT64_MAX and must give nullopt, not wrap to a negative
  // number. 1.0 is refused for its form, though its value is whole.
  for (const auto& c : cases) EXPECT_EQ(JsonInt64(ParseJsonText(c.text)), c.value) << c.text;
}

}  // namespace
}  // namespace rubble::test
