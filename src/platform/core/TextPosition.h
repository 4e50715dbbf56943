#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rubble {

/// "line L, column C" of a byte offset in `text`, for messages about syntax errors.
inline std::string TextPosition(std::string_view text, std::size_t offset) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// Where in `text` a JSON syntax error stands (the parser counts the byte it stopped after).
inline std::string TextPosition(std::string_view text, const nlohmann::json::parse_error& error) {
  return TextPosition(text, error.byte > 0 ? error.byte - 1 : 0);
}

}  // namespace rubble
