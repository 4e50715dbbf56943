#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace rubble::bench {

/// A span of the steady clock in seconds.
inline double Seconds(std::chrono::steady_clock::duration span) { return std::chrono::duration<double>(span).count(); }

/// The median of a set of figures (0 for none).
inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace rubble::bench
