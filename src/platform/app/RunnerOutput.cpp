#include "platform/app/RunnerOutput.h"

#include <cmath>
#include <ostream>

#include "platform/audio/AudioRecorder.h"
#include "platform/core/GameClock.h"

namespace rubble {

void RunnerOutput::Emit(std::string_view key, const nlohmann::json& value) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = clock_ ? clock_->FrameCount() : 0;
  // Game time is a sum of frame times; a microsecond is finer than any script needs and
  // keeps 1.05 from showing as 1.0500000000000012.
  line["time"] = clock_ ? std::round(clock_->ElapsedTime() * 1e6) / 1e6 : 0.0;
  line[std::string(key)] = value;
  // Invalid UTF-8 in a name or a message must not end the run.
  out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
}

void RunnerOutput::Write(LogChannel channel, LogLevel level, std::string_view text) {
  if (channel == LogChannel::StdOut) Emit("stdout", std::string(text));
  else if (level == LogLevel::Error) Emit("error", std::string(text));
  else Emit("log", std::string(level == LogLevel::Warning ? "warning: " : "") + std::string(text));
}

void RunnerOutput::OnOpenUrl(const std::string& url) { Emit("url", url); }

void RunnerOutput::OnQuit() { Emit("quit", true); }

void RunnerOutput::OnSound(const AudioPlay& play) { Emit("sound", play.clip); }

}  // namespace rubble
