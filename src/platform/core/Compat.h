#pragma once

// What some C++ libraries the game is built with lack, met once here: the web compiler's
// library has its coroutines only under std::experimental, and no floating-point to_chars or
// from_chars. Code that needs these uses the names below; where the standard ones exist they
// are the standard ones.

#include <cerrno>
#include <cmath>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace rubble {
namespace coro = std;
}
#else
#include <experimental/coroutine>
namespace rubble {
namespace coro = std::experimental;
}
#endif

namespace rubble {

namespace compat {

/// The shortest decimal text that reads back as `value`, as std::to_chars writes it: the
/// shorter of the fixed and the scientific form, fixed on a tie. Built on printf and strtod,
/// which the game uses in the "C" locale only.
template <typename Float>
std::to_chars_result ShortestToChars(char* first, char* last, Float value) {
  std::string text;
  if (value != value) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (value == std::numeric_limits<Float>::infinity()) {
    text = "inf";
  } else if (value == -std::numeric_limits<Float>::infinity()) {
    text = "-inf";
  } else if (value == 0) {
    text = std::signbit(value) ? "-0" : "0";
  } else {
    // The fewest significant digits that read back as the same value.
    char scientific[64];
    for (int digits = 1; digits <= std::numeric_limits<Float>::max_digits10; ++digits) {
      std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
      Float back;
      if constexpr (std::is_same_v<Float, float>) back = std::strtof(scientific, nullptr);
      else back = static_cast<Float>(std::strtod(scientific, nullptr));
      if (back == value) break;
    }
    // Split "-d.ddde+XX" into its sign, digits and exponent.
    const char* at = scientific;
    std::string sign;
    if (*at == '-') {
      sign = "-";
      ++at;
    }
    std::string mantissa;
    for (; *at != 'e'; ++at)
      if (*at != '.') mantissa += *at;
    const int exponent = std::atoi(at + 1);
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

    std::string sci = mantissa.substr(0, 1);
    if (mantissa.size() > 1) sci += "." + mantissa.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    sci += exponentText;

    std::string fixed;
    const int count = static_cast<int>(mantissa.size());
    if (exponent < 0) {
      fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
    } else if (count <= exponent + 1) {
      // A whole number is written with all its digits, exact, as the library does.
      char whole[512];
      std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
      fixed = whole;
    } else {
      fixed = mantissa.substr(0, static_cast<size_t>(exponent + 1)) + "." + mantissa.substr(static_cast<size_t>(exponent + 1));
    }
    text = sign + (sci.size() < fixed.size() ? sci : fixed);
  }
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

/// A float read as std::from_chars reads it in its general format: no leading space or plus
/// sign, no hexadecimal; out of range is an error and leaves `value` as it was.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
  // strtof needs a terminated string and accepts more than from_chars: hexadecimal and spaces.
  std::string text(first, last);
  const bool refused = text.empty() || text.front() == ' ' || text.front() == '+' ||
                       (text.front() >= '\t' && text.front() <= '\r');
  if (refused) return {first, std::errc::invalid_argument};
  // "0x1p3" is the number 0 followed by other text.
  const size_t digits = text.front() == '-' ? 1 : 0;
  if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
    text.resize(digits + 1);
  errno = 0;
  char* end = nullptr;
  const float read = std::strtof(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc{}};
}

}  // namespace compat

/// std::to_chars of a float or double in its shortest form, where the library has it.
template <typename Float>
std::to_chars_result FloatToChars(char* first, char* last, Float value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return compat::ShortestToChars(first, last, value);
#endif
}

/// std::from_chars of a float, where the library has it.
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return compat::FloatFromChars(first, last, value);
#endif
}

}  // namespace rubble
