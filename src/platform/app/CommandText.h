#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rubble {

/// Splits a runner command into its first `count` words and the rest of the line. A word may
/// be written in double quotes (JSON string syntax) to hold spaces. Returns nullopt when a
/// quoted word does not close.
struct CommandWords {
  std::vector<std::string> words;
  std::string rest;  // trimmed
};
std::optional<CommandWords> SplitCommand(std::string_view line, std::size_t count);

/// The text without leading and trailing blanks.
std::string_view Trim(std::string_view text);

}  // namespace rubble
