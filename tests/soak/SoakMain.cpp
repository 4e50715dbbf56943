// The soak run: the real game played at random, headless, for a given time, sampled as it goes.
//   rubble_soak [--seconds N] [--seed S] [--sample-every S] [--out FILE] [--commands FILE]
//               [--log FILE] [--physics-threads N]
// It exits with 0 when the run passed, 1 when it found a fault, 2 for arguments it cannot use.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "SoakRun.h"
#include "platform/core/AddressSanitizer.h"

#if RUBBLE_ADDRESS_SANITIZER
// Freed memory waits in the sanitizer's quarantine before it is used again, 256 MB of it by
// default, which a run of a few minutes would still be filling: resident memory would grow
// for that alone. A smaller quarantine still catches a use of memory freed a short while ago.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=64"; }
#endif

namespace {

const char kUsage[] =
    "usage: rubble_soak [--seconds N] [--seed S] [--sample-every S] [--out FILE] [--commands FILE]\n"
    "                   [--log FILE] [--physics-threads N]\n";

std::optional<double> Number(const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value >= 0) || value > 1e9) return std::nullopt;
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rubble::soak;
  SoakOptions options;
#if RUBBLE_ADDRESS_SANITIZER
  options.memory = MemoryTrend::kAddressSanitizer;
#endif
  std::string out, commands, log;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "rubble_soak: %s needs a value\n%s", flag.c_str(), kUsage);
      return 2;
    }
    const char* value = argv[++i];
    const auto number = Number(value);
    if (flag == "--out") out = value;
    else if (flag == "--commands") commands = value;
    else if (flag == "--log") log = value;
    else if (flag == "--seconds" && number) options.seconds = *number;
    else if (flag == "--seed" && number && *number == static_cast<double>(static_cast<uint64_t>(*number)))
      options.seed = static_cast<uint64_t>(*number);
    else if (flag == "--sample-every" && number && *number > 0) options.sampleEvery = *number;
    else if (flag == "--physics-threads" && number && *number <= 64 && *number == static_cast<int>(*number))
      options.physicsThreads = static_cast<int>(*number);
    else {
      std::fprintf(stderr, "rubble_soak: cannot use %s %s\n%s", flag.c_str(), value, kUsage);
      return 2;
    }
  }
  std::ofstream outFile, commandsFile, logFile;
  const auto open = [](std::ofstream& file, const std::string& path) {
    file.open(path);
    if (!file) std::fprintf(stderr, "rubble_soak: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
  };
  if ((!out.empty() && !open(outFile, out)) || (!commands.empty() && !open(commandsFile, commands)) ||
      (!log.empty() && !open(logFile, log)))
    return 2;
  options.samples = out.empty() ? &std::cout : &outFile;
  if (!commands.empty()) options.commands = &commandsFile;
  if (!log.empty()) options.runnerLog = &logFile;

  const SoakResult result = RunSoak(options);
  for (const std::string& failure : result.failures) std::fprintf(stderr, "rubble_soak: %s\n", failure.c_str());
  std::fprintf(stderr, "rubble_soak: %s after %ld actions, %ld commands, %llu frames\n",
               result.passed ? "passed" : "FAILED", result.actions, result.commands,
               static_cast<unsigned long long>(result.frames));
  return result.passed ? 0 : 1;
}
