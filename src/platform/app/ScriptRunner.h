#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/app/RunnerOutput.h"

namespace rubble {

class Component;
class Engine;
class SceneObject;

/// Runs one frame for the runner: the engine alone when headless, or the windowed player
/// (events, the engine, drawing, showing the frame).
class FrameDriver {
public:
  virtual ~FrameDriver() = default;
  /// Runs one frame of `seconds` of real time.
  virtual void RunFrame(double seconds) = 0;
  /// Writes a PNG of the last frame shown; false with the reason in `error`.
  virtual bool Screenshot(const std::string& file, std::string& error) = 0;
};

/// Drives the engine from text commands, one a line, at a fixed frame rate (headless, or in the
/// windowed player through its FrameDriver), and answers on its RunnerOutput: one JSON object a line with "frame", "time" and one of "log", "error",
/// "stdout", "url", "quit", "sound", "dump", "prefs" or "ok".
///
/// Commands: frames N; wait SECONDS; call PATH Component.Operation [ARG];
/// set PATH Component.field VALUE; prefs get KEY; prefs set KEY VALUE; load SCENE;
/// dump [PATH]; click PATH; tap X Y; tapworld X Y Z; pointer down|move|up X Y|PATH;
/// ads fill|nofill|offline|slow (the ads' fill mode); ad close (closes the full-screen ad on
/// the screen); app foreground|background (the app-state notifier);
/// screenshot FILE (windowed only); quit. PATH is an object path from the scene root, names
/// joined by '/'; a word with spaces is written in double quotes. Blank lines and lines starting with '#' are skipped.
/// A bad or failing command is an "error" line and the run goes on; the run's exit code then
/// says that a command failed. A UTF-8 byte-order mark before the first line is skipped.
class ScriptRunner {
public:
  /// Runs `engine` at `framesPerSecond`, writing to `output`, each frame through `driver` (by
  /// default the engine alone). When the engine was not made with `output` as its log sink,
  /// the runner attaches it now.
  ScriptRunner(Engine& engine, RunnerOutput& output, double framesPerSecond = 60, FrameDriver* driver = nullptr);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  /// Runs commands until `quit`, the app quitting, or the end of input. Returns the exit code:
  /// 0, or kCommandFailed when a command of this run failed.
  int Run(std::istream& commands);
  /// Carries out the next command of `commands`; false once the run is over (`quit`, the app
  /// quitting, or the end of input). Run is this until it is false, from a first line.
  bool Next(std::istream& commands);
  /// The exit code of a run in which a command failed.
  static constexpr int kCommandFailed = 1;
  /// The frames one `frames` or `wait` command runs at most.
  static constexpr long kMaxFrames = 2147483647;
  /// Carries out one command line; false once the run should end.
  bool Execute(std::string_view line);
  /// Runs `count` frames (fewer if the app quits).
  void RunFrames(long count);

private:
  void Error(const std::string& text) {
    output_.Emit("error", text);
    ++failures_;
  }
  void Ok(std::string_view line) { output_.Emit("ok", std::string(line)); }

  // The object at a path; nullptr (and an error line) when there is none.
  SceneObject* FindObject(const std::string& path);
  // The component of a type on the object at a path; nullptr (and an error line) when either
  // is missing.
  Component* FindTarget(const std::string& path, const std::string& typeName);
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
  bool Screenshot(const std::string& rest, std::string_view line);
  bool Ads(const std::string& rest, std::string_view line);
  bool Ad(const std::string& rest, std::string_view line);
  bool App(const std::string& rest, std::string_view line);
  // Presses at a screen point in one frame and releases there in the next.
  void PressAndRelease(glm::vec2 point);
  bool OnScreen(glm::vec2 point) const;
  // The centre of the UI element at `path`, where the pointer meets it; nullopt, with the
  // reason written as an error, when it is missing, inactive, no UI element or covered.
  std::optional<glm::vec2> WidgetCentre(const std::string& path);

  Engine& engine_;
  RunnerOutput& output_;
  double frameSeconds_;
  FrameDriver* driver_;
  bool attachedSink_ = false;
  long failures_ = 0;
  bool firstLine_ = true;  // the next line is a script's first, which may start with a byte-order mark
};

}  // namespace rubble
