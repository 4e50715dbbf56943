#pragma once

#include <istream>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/app/RunnerOutput.h"

namespace rubble {

class Engine;

/// Drives the engine from text commands, one a line, at a fixed frame rate, and answers on its
/// RunnerOutput: one JSON object a line with "frame", "time" and one of "log", "error",
/// "stdout", "url", "quit", "sound", "dump", "prefs" or "ok".
///
/// Commands: frames N; wait SECONDS; call PATH Component.Operation [ARG];
/// set PATH Component.field VALUE; prefs get KEY; prefs set KEY VALUE; load SCENE;
/// dump [PATH]; click PATH; tap X Y; tapworld X Y Z; pointer down|move|up X Y; quit. PATH is an object path from the scene root, names joined by '/'; a word
/// with spaces is written in double quotes. Blank lines and lines starting with '#' are skipped.
/// A bad command is an "error" line and the run goes on.
class HeadlessRunner {
public:
  /// Runs `engine` at `framesPerSecond`, writing to `output`. When the engine was not made with
  /// `output` as its log sink, the runner attaches it now.
  HeadlessRunner(Engine& engine, RunnerOutput& output, double framesPerSecond = 60);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  /// Runs commands until `quit`, the app quitting, or the end of input. Returns the exit code.
  int Run(std::istream& commands);
  /// Carries out one command line; false once the run should end.
  bool Execute(std::string_view line);
  /// Runs `count` frames (fewer if the app quits).
  void RunFrames(long count);

private:
  void Error(const std::string& text) { output_.Emit("error", text); }
  void Ok(std::string_view line) { output_.Emit("ok", std::string(line)); }

  bool Frames(const std::string& rest, std::string_view line);
  bool Wait(const std::string& rest, std::string_view line);
  bool Call(const std::string& rest, std::string_view line);
  bool Set(const std::string& rest, std::string_view line);
  bool Prefs(const std::string& rest);
  bool Load(const std::string& rest, std::string_view line);
  bool Dump(const std::string& rest);
  bool Click(const std::string& rest, std::string_view line);
  bool Tap(const std::string& rest, std::string_view line);
  bool TapWorld(const std::string& rest, std::string_view line);
  bool Pointer(const std::string& rest, std::string_view line);
  // Presses at a screen point in one frame and releases there in the next.
  void PressAndRelease(glm::vec2 point);
  bool OnScreen(glm::vec2 point) const;

  Engine& engine_;
  RunnerOutput& output_;
  double frameSeconds_;
  bool attachedSink_ = false;
};

}  // namespace rubble
