/*
 * Collects limits in one process-wide list, runs the benchmarks through a reporter that keeps
 * their figures by name, and compares the two. The reporter must have seen the runs before the
 * comparison starts, since targets find their figures by the benchmark's full name. A target whose
 * run or baseline failed counts as missed, while one without a figure is left out of the table.
 * The result is 0 only when nothing was missed.
 */
#include "BenchTargets.h"

#include <cstdio>
#include <set>

namespace rubble::bench {
namespace {

std::vector<Target>& Targets() {
  static std::vector<Target> targets;
  return targets;
}

// Keeps the time per iteration of every run while printing as usual.
class CollectingReporter final : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Repetitions also yield aggregate runs such as mean and median; these are only printed.
      // Repeated iteration runs share a name, so the last one's figure stays.
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.error_occurred) {
        failed.insert(run.benchmark_name());
        continue;
      }
      // The multiplier turns seconds into the unit, so this is the time in microseconds.
      micros[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                     benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                                     benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The benchmark's name is part of the key because counter names recur: "frames/event" of
      // AdEventReachesTheGame is stored as "AdEventReachesTheGame/frames/event".
      for (const auto& [name, counter] : run.counters) counters[run.benchmark_name() + "/" + name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> micros;
  std::map<std::string, double> counters;
  std::set<std::string> failed;  // runs that stopped with an error, so have no figure
};

}  // namespace

void AddTarget(Target target) { Targets().push_back(std::move(target)); }

int RunAndCheck(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  int missed = 0;
  std::printf("\n%-58s %14s %12s  %s\n", "target", "figure", "limit", "");
  for (const Target& target : Targets()) {
    if (reporter.failed.contains(target.name) || reporter.failed.contains(target.baseline)) {
      std::printf("%-58s %14s %12s  %s\n", target.what.c_str(), "-", "", "ERROR");
      ++missed;
      continue;
    }
    const auto found = reporter.micros.find(target.name);
    if (found == reporter.micros.end()) continue;  // filtered out of this run
    char figure[32], limit[32];
    bool met;
    // The counter is tested first and the plain time last, because counter and ratio targets leave
    // limitMicros at 0 and would miss it as time targets.
    if (!target.counter.empty()) {
      const auto counter = reporter.counters.find(target.name + "/" + target.counter);
      if (counter == reporter.counters.end()) continue;
      std::snprintf(figure, sizeof figure, "%.2f", counter->second);
      std::snprintf(limit, sizeof limit, "%.2f", target.limitCounter);
      // The unrounded value is compared, so 12.004 against a limit of 12 prints as 12.00 and is
      // still missed.
      met = counter->second <= target.limitCounter;
    } else if (!target.baseline.empty()) {
      const auto base = reporter.micros.find(target.baseline);
      if (base == reporter.micros.end()) continue;
      // Both times are in microseconds whatever unit each benchmark reports in, so 30 us over a
      // baseline of 20 us gives 1.50x.
      const double ratio = found->second / base->second;
      std::snprintf(figure, sizeof figure, "%.2fx", ratio);
      std::snprintf(limit, sizeof limit, "%.2fx", target.limitRatio);
      met = ratio <= target.limitRatio;
    } else {
      // Figures of a few nanoseconds keep their digits.
      std::snprintf(figure, sizeof figure, found->second < 10 ? "%.3f us" : "%.1f us", found->second);
      std::snprintf(limit, sizeof limit, "%.0f us", target.limitMicros);
      met = found->second <= target.limitMicros;
    }
    std::printf("%-58s %14s %12s  %s\n", target.what.c_str(), figure, limit, met ? "met" : "MISSED");
    missed += met ? 0 : 1;
  }
  return missed == 0 ? 0 : 1;
}

}  // namespace rubble::bench
