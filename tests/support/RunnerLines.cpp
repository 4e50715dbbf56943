/*
 * Turns the runner's text output into JSON values, one per line, and picks out payload keys and
 * errors. RunnerLines remembers how far it has read, so each Take parses only the new text.
 */
#include "support/RunnerLines.h"

#include <string>

namespace rubble::test {

std::vector<nlohmann::json> ParseLines(std::string_view text) {
  std::vector<nlohmann::json> lines;
  std::istringstream stream{std::string(text)};
  // With exceptions off, a bad or empty line becomes a discarded value and keeps its place in the
  // list.
  for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

std::string PayloadKey(const nlohmann::json& line) {
  for (const auto& [key, value] : line.items())
    if (key != "frame" && key != "time") return key;
  return "";
}

std::vector<std::string> ErrorsOf(const std::vector<nlohmann::json>& lines) {
  std::vector<std::string> errors;
  for (const nlohmann::json& line : lines) {
    // Catches discarded lines, and also valid JSON that is no object, such as a bare 42.
    if (!line.is_object()) errors.push_back("an answer that is not JSON");
    else if (line.contains("error")) errors.push_back(line["error"]);
  }
  return errors;
}

std::vector<nlohmann::json> RunnerLines::Take() {
  const std::string written = out.str();
  // With 120 characters already read and 45 added, this parses the last 45 and moves read_ to 165.
  // `out` must never be shortened, or substr throws.
  std::vector<nlohmann::json> lines = ParseLines(std::string_view(written).substr(read_));
  read_ = written.size();
  return lines;
}

}  // namespace rubble::test
