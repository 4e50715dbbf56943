#include "support/RunnerLines.h"

#include <string>

namespace rubble::test {

std::vector<nlohmann::json> ParseLines(std::string_view text) {
  std::vector<nlohmann::json> lines;
  std::istringstream stream{std::string(text)};
  for (std::string line; std::getline(stream, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

std::vector<nlohmann::json> RunnerLines::Take() {
  const std::string written = out.str();
  std::vector<nlohmann::json> lines = ParseLines(std::string_view(written).substr(read_));
  read_ = written.size();
  return lines;
}

}  // namespace rubble::test
