#pragma once

#include <cstddef>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/GameProcess.h"

namespace rubble::test {

/// The "dump" answers of a runner's run, read in order.
class RunDumps {
public:
  explicit RunDumps(const GameRun& run) {
    for (const nlohmann::json& line : run.lines)
      if (line.is_object() && line.contains("dump")) dumps_.push_back(line["dump"]);
  }
  /// The next dump; past the last, a failure of the running test and an empty dump.
  const nlohmann::json& Next() {
    if (at_ < dumps_.size()) return dumps_[at_++];
    ADD_FAILURE() << "no more dumps";
    return kNone;
  }
  /// How many dumps are still to read.
  std::size_t Left() const { return dumps_.size() - at_; }

private:
  static inline const nlohmann::json kNone = nlohmann::json::object({{"objects", nlohmann::json::array()}});
  std::vector<nlohmann::json> dumps_;
  std::size_t at_ = 0;
};

/// The object a dump of one object holds: its first.
inline const nlohmann::json& Dumped(const nlohmann::json& dump) { return dump["objects"][0]; }

}  // namespace rubble::test
