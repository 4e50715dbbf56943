#include "platform/app/RunnerOutput.h"

#include <cmath>
#include <ostream>

#include "platform/audio/AudioRecorder.h"
#include "platform/core/GameClock.h"

namespace rubble {

void RunnerOutput::Emit(std::string_view key, const nlohmann::json& value) {
  nlohmann::json fields = nlohmann::json::object();
  fields[std::string(key)] = value;
  EmitFields(fields);
}

void RunnerOutput::EmitFields(const nlohmann::json& fields) {
  nlohmann::json line = nlohmann::json::object();
  line["frame"] = clock_ ? clock_->FrameCount() : 0;
  // Game time is a sum of frame times; a microsecond is finer than any script needs and
  // keeps 1.05 from showing as 1.0500000000000012.
  line["time"] = clock_ ? std::round(clock_->ElapsedTime() * 1e6) / 1e6 : 0.0;
  for (const auto& [key, value] : fields.items()) line[key] = value;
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

void RunnerOutput::OnAdAction(const std::string& action, const std::string& kind, const std::string& unitId,
                              const std::string& detail) {
  nlohmann::json fields = nlohmann::json::object();
  fields["ads"] = action;
  fields["format"] = kind;
  if (!unitId.empty()) fields["unit"] = unitId;
  if (!detail.empty()) fields["detail"] = detail;
  EmitFields(fields);
}

}  // namespace rubble
