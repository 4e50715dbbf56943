/*
 * Hands each line to the attached sinks in the order they were added, or prints it when there are
 * none.
 */
#include "platform/core/DebugLog.h"

#include <algorithm>
#include <cstdio>

namespace rubble {

void DebugLog::Write(LogChannel channel, LogLevel level, std::string_view text) {
  if (sinks_.empty()) {
    std::FILE* out = channel == LogChannel::StdOut ? stdout : stderr;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // A view need not end in a null character, so its length is passed as the precision.
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    return;
  }
  for (LogSink* sink : sinks_) sink->Write(channel, level, text);
}

void DebugLog::AddSink(LogSink& sink) { sinks_.push_back(&sink); }

void DebugLog::RemoveSink(LogSink& sink) {
  sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), &sink), sinks_.end());
}

}  // namespace rubble
