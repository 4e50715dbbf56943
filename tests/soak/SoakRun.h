#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "MemoryTrend.h"

namespace rubble::soak {

/// How a soak run goes.
struct SoakOptions {
  double seconds = 60;      // wall time of play
  uint64_t seed = 1;        // the player's choices
  double sampleEvery = 5;   // wall seconds between two samples
  int physicsThreads = 0;   // 0: the game's own choice
  MemoryTrend::Allowance memory = MemoryTrend::kPlain;  // for resident memory
  std::ostream* samples = nullptr;   // the samples and the summary, JSON lines
  std::ostream* commands = nullptr;  // the commands played, a script the runner can play again
  std::ostream* runnerLog = nullptr; // every line the runner wrote
};

/// What a soak run found.
struct SoakResult {
  bool passed = false;
  std::vector<std::string> failures;
  long actions = 0;
  long commands = 0;
  uint64_t frames = 0;
  /// How often each attack's button (1 to 18) was pressed.
  std::map<int, long> attacks;
};

/// Plays the real game on the real content, headless and in this process, from a first launch
/// (the consent scene, with a fresh settings file) for `options.seconds` of wall time, with a
/// random player, and samples it as it goes. It fails on an error line of the runner (a
/// command of the player that failed, or an error the game logged), an exception out of a
/// frame, the game quitting, a reload of a scene with more objects than its first load, and
/// resident memory that keeps growing.
SoakResult RunSoak(const SoakOptions& options);

}  // namespace rubble::soak
