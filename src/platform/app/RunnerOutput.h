#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/ads/AdSink.h"
#include "platform/app/AppShell.h"
#include "platform/core/DebugLog.h"

namespace rubble {

struct AudioPlay;
class GameClock;

/// The headless runner's output: one JSON object a line, each with "frame" and "time" (elapsed
/// game time) and one more key. Debug-log lines become "log" (errors "error"), standard-output
/// lines "stdout"; the app shell's URLs and quitting become "url" and "quit" lines, and each
/// clip that starts playing a "sound" line with the clip's name. Each action of the ads SDK is
/// an "ads" line with the action, "format" and "unit" (and "detail": an error's message, a
/// reward), kept out of the debug log.
class RunnerOutput final : public LogSink, public AppObserver, public ads::AdSink {
public:
  explicit RunnerOutput(std::ostream& out) : out_(out) {}

  /// The clock the lines take their frame and time from (before one is set: frame 0, time 0).
  void SetClock(const GameClock* clock) { clock_ = clock; }

  /// Writes one line with `key` and `value`.
  void Emit(std::string_view key, const nlohmann::json& value);
  /// Writes one line with the keys and values of `fields` after "frame" and "time".
  void EmitFields(const nlohmann::json& fields);

  void Write(LogChannel channel, LogLevel level, std::string_view text) override;
  void OnOpenUrl(const std::string& url) override;
  void OnQuit() override;
  /// Writes the "sound" line of a clip that started playing (a one-shot or a loop).
  void OnSound(const AudioPlay& play);
  /// Writes the "ads" line of an action of the ads SDK (on the SDK's worker, while the main
  /// thread waits for it at the end of a frame).
  void OnAdAction(const std::string& action, const std::string& kind, const std::string& unitId,
                  const std::string& detail) override;

private:
  std::ostream& out_;
  const GameClock* clock_ = nullptr;
};

}  // namespace rubble
