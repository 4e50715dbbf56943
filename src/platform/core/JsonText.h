#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/TextPosition.h"

namespace rubble {

/// How deep lists and objects may nest in a JSON file the game or its tools read. Real content
/// stays far below; the limit keeps the recursive walks over a document (copies, dumps, the
/// builders) well inside the stack.
inline constexpr std::size_t kMaxJsonDepth = 1000;

/// Why a text is not a JSON document that can be used: the message says where and what.
class JsonTextError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Parses a whole JSON document. Every failure of the parser (syntax, a number too large for a
/// double, nesting deeper than kMaxJsonDepth) is one JsonTextError, as "bad JSON at line L,
/// column C: why", or "bad JSON: why" where the parser gives no place.
inline nlohmann::json ParseJsonText(std::string_view text) {
  // The depth is measured before parsing, so that no document too deep is ever built.
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        throw JsonTextError("bad JSON at " + TextPosition(text, i) + ": lists and objects nest deeper than " +
                            std::to_string(kMaxJsonDepth) + " levels");
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw JsonTextError("bad JSON at " + TextPosition(text, error) + ": " + error.what());
  } catch (const nlohmann::json::exception& error) {
    // A number out of range is refused with no place; the message quotes the number.
    throw JsonTextError(std::string("bad JSON: ") + error.what());
  }
}

/// A JSON whole number as a 64-bit signed integer; nullopt for anything else, including an
/// unsigned number above the largest signed one (which must not wrap to a negative).
inline std::optional<int64_t> JsonInt64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<uint64_t>();
    if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(number);
  }
  if (value.is_number_integer()) return value.get<int64_t>();
  return std::nullopt;
}

}  // namespace rubble
