#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rubble::soak {

/// Whether resident memory keeps growing over a run. The samples of a warm-up (the first
/// scenes' loading, the allocator's and the sanitizer's pools filling) are left out; of the
/// rest, the median of the last quarter is held against the median of the first. Medians, so
/// that one heavy moment (a nuke's debris, the bigger town) does not decide it; a quarter's
/// width, so that a slow leak has had time to show.
class MemoryTrend {
public:
  /// What the growth may be: `allowedKb`, or `allowedShare` of the first quarter's median if
  /// that is more.
  struct Allowance {
    double allowedKb;
    double allowedShare;
  };
  /// For an ordinary build, and for one under the address sanitizer, whose freed memory waits
  /// in a quarantine (kept small by the soak, see SoakMain.cpp) and whose shadow memory grows
  /// with the heap.
  static constexpr Allowance kPlain{24 * 1024, 0.10};
  static constexpr Allowance kAddressSanitizer{96 * 1024, 0.25};

  /// The verdict on a run.
  struct Verdict {
    bool judged = false;  // false: too few samples after the warm-up to tell
    bool growing = false;
    double firstKb = 0;   // the first quarter's median
    double lastKb = 0;    // the last quarter's median
    double allowedKb = 0;
    std::string what;     // the memory judged
    std::string Text() const;
  };

  /// Judges `what` ("resident memory", "the heap in use") past `warmUpSeconds`.
  MemoryTrend(Allowance allowance, double warmUpSeconds, std::string what = "resident memory")
      : allowance_(allowance), warmUp_(warmUpSeconds), what_(std::move(what)) {}

  /// One sample: resident kilobytes `kb` at `seconds` of wall time into the run.
  void Add(double seconds, double kb) { samples_.push_back({seconds, kb}); }
  /// The samples needed after the warm-up before a verdict is given.
  static constexpr std::size_t kMinSamples = 8;
  Verdict Judge() const;

private:
  struct Sample {
    double seconds;
    double kb;
  };
  Allowance allowance_;
  double warmUp_;
  std::string what_;
  std::vector<Sample> samples_;
};

}  // namespace rubble::soak
