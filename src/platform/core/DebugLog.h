#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rubble {

/// Which stream a line goes to: the platform's debug log, or the app's standard output.
enum class LogChannel { Debug, StdOut };

/// How serious a debug-log line is. Standard-output lines are always Info.
enum class LogLevel { Info, Warning, Error };

/// Receives every line written to a DebugLog. The desktop prints them, the headless runner
/// turns them into JSON lines, tests collect them.
class LogSink {
public:
  virtual ~LogSink() = default;
  /// One line of text, without a trailing newline.
  virtual void Write(LogChannel channel, LogLevel level, std::string_view text) = 0;
};

/// The debug log and the standard output of the app, as one object with replaceable sinks.
/// With no sink attached, lines go to the process's stderr (debug log) and stdout.
class DebugLog {
public:
  DebugLog() = default;
  /// A log that writes to `sink` from the start (nullptr: the default printing).
  explicit DebugLog(LogSink* sink) {
    if (sink) sinks_.push_back(sink);
  }

  /// A plain debug-log line ("Attack 1 selected").
  void Info(std::string_view text) { Write(LogChannel::Debug, LogLevel::Info, text); }
  /// A debug-log warning.
  void Warning(std::string_view text) { Write(LogChannel::Debug, LogLevel::Warning, text); }
  /// A debug-log error: a failure the engine caught, bad content, a device that degraded.
  void Error(std::string_view text) { Write(LogChannel::Debug, LogLevel::Error, text); }
  /// A line on the app's standard output.
  void StdOut(std::string_view text) { Write(LogChannel::StdOut, LogLevel::Info, text); }

  void Write(LogChannel channel, LogLevel level, std::string_view text);

  /// Adds a sink; the log does not own it. Attaching any sink replaces the default printing.
  void AddSink(LogSink& sink);
  void RemoveSink(LogSink& sink);

private:
  std::vector<LogSink*> sinks_;
};

/// A sink that keeps every line; tests read it.
class MemoryLogSink final : public LogSink {
public:
  struct Line {
    LogChannel channel;
    LogLevel level;
    std::string text;
  };

  void Write(LogChannel channel, LogLevel level, std::string_view text) override {
    lines.push_back({channel, level, std::string(text)});
  }
  /// Whether some line of the given level contains `fragment`.
  bool Contains(std::string_view fragment, LogLevel level) const {
    for (const Line& line : lines)
      if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    return false;
  }
  /// How many lines have the given level.
  std::size_t Count(LogLevel level) const {
    std::size_t n = 0;
    for (const Line& line : lines) n += line.level == level ? 1 : 0;
    return n;
  }

  std::vector<Line> lines;
};

}  // namespace rubble
