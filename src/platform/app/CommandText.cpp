/*
 * Cuts a command line into leading words and an untouched remainder, trimming between words so
 * that runs of blanks count as one separator. Quoted words go through the JSON parser, which
 * decodes their escapes.
 */
#include "platform/app/CommandText.h"

#include <nlohmann/json.hpp>

namespace rubble {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<CommandWords> SplitCommand(std::string_view line, std::size_t count) {
  CommandWords result;
  std::string_view rest = Trim(line);
  while (result.words.size() < count && !rest.empty()) {
    if (rest.front() == '"') {
      // Find the closing quote, skipping escaped characters.
      std::size_t end = 1;
      while (end < rest.size() && rest[end] != '"') end += rest[end] == '\\' ? 2 : 1;
      // Reached when no closing quote was found; a backslash as the last character steps `end`
      // past the size, hence >= and not ==.
      if (end >= rest.size()) return std::nullopt;
      try {
        result.words.push_back(nlohmann::json::parse(rest.substr(0, end + 1)).get<std::string>());
      } catch (const nlohmann::json::exception&) {
        return std::nullopt;
      }
      rest = Trim(rest.substr(end + 1));
    } else {
      const std::size_t end = rest.find_first_of(" \t");
      result.words.emplace_back(rest.substr(0, end));
      // Without a blank the word was the last one, and substr(npos) would throw.
      rest = end == std::string_view::npos ? std::string_view() : Trim(rest.substr(end));
    }
  }
  result.rest = std::string(rest);
  return result;
}

}  // namespace rubble
