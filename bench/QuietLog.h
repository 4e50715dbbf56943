#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/app/Engine.h"
#include "platform/core/DebugLog.h"

namespace rubble::bench {

/// Keeps the game's information lines out of a benchmark's table: warnings and errors are still
/// printed, and the first error is kept so that a benchmark can fail on it.
class QuietLog final : public LogSink {
public:
  void Write(LogChannel, LogLevel level, std::string_view text) override {
    if (level == LogLevel::Info) return;
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    if (level == LogLevel::Error && firstError.empty()) firstError = text;
  }
  std::string firstError;
};

/// Engine settings that log to `log`.
inline EngineSettings Quiet(QuietLog& log) {
  EngineSettings settings;
  settings.logSink = &log;
  return settings;
}

}  // namespace rubble::bench
