#pragma once

#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/RunnerOutput.h"

namespace rubble::test {

/// The runner's output read back: one JSON value a line, discarded where a line is not JSON.
std::vector<nlohmann::json> ParseLines(std::string_view text);

/// The one key of a runner line besides "frame" and "time" ("" when it has none).
std::string PayloadKey(const nlohmann::json& line);

/// The texts of the "error" lines, and a note for each line that is not JSON.
std::vector<std::string> ErrorsOf(const std::vector<nlohmann::json>& lines);

/// A runner's output kept in memory and read back a batch at a time.
class RunnerLines {
public:
  /// The lines written since the last call.
  std::vector<nlohmann::json> Take();

  std::ostringstream out;
  RunnerOutput output{out};

private:
  std::size_t read_ = 0;
};

}  // namespace rubble::test
