/*
 * Converts numbers to and from text, with parsers that accept a value only if the whole text was
 * consumed.
 */
#include "platform/core/NumberText.h"

#include "platform/core/Compat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace rubble {

std::string FloatText(float value) {
  char text[32];
  const auto result = FloatToChars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

nlohmann::json FloatToJson(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  return std::strtod(FloatText(value).c_str(), nullptr);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  // std::from_chars accepts a minus sign but no plus, so "+5" needs its sign removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer check refuses trailing characters: "12x" converts to 12 but stops at the x.
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  const auto result = FloatFromChars(text.data(), text.data() + text.size(), value);
  // The finiteness check refuses infinities and NaN even when the conversion reports no error.
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace rubble
