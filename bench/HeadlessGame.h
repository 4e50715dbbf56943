#pragma once

#include <filesystem>
#include <string>

namespace rubble::bench {

/// The game binary of this benchmark's build (build/<preset>/src/rubble).
std::filesystem::path GameBinary();

/// The real game binary, started headless on the project's content with a fresh settings file,
/// playing a script and quitting, its output thrown away: a benchmark's view of a player's run.
class HeadlessGame {
public:
  /// Writes `script` (the runner's commands) to a folder of its own.
  explicit HeadlessGame(const std::string& script);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  /// Empty when it can run, else why not.
  std::string Problem() const;
  /// Plays the script once from a fresh settings file; whether the game ran it and quit
  /// cleanly. `peakKb`, if given, receives the process's peak resident memory.
  bool Run(long* peakKb = nullptr);

private:
  std::filesystem::path folder_;
  std::filesystem::path binary_;
  bool written_ = false;
};

}  // namespace rubble::bench
