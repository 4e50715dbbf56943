/*
 * Keeps a sliding window of recent frame times and derives the meter's figures and text from it.
 * AddFrame keeps total_ equal to the sum of frames_, which the rate and the mean rely on.
 */
#include "platform/render/FrameMeter.h"

#include <algorithm>
#include <cstdio>

namespace rubble {

void FrameMeter::AddFrame(double seconds) {
  // Written this way round to turn away NaN as well as negative times.
  if (!(seconds >= 0)) return;
  frames_.push_back(seconds);
  total_ += seconds;
  // Keep the newest frames that together span no more than a second (always the newest one).
  while (frames_.size() > 1 && total_ > 1.0) {
    // Frames of 0.6, 0.3 and 0.2 s total 1.1, so the 0.6 goes and 0.5 stays.
    total_ -= frames_.front();
    frames_.pop_front();
  }
}

double FrameMeter::FramesPerSecond() const { return total_ > 0 ? static_cast<double>(frames_.size()) / total_ : 0; }

double FrameMeter::AverageMs() const {
  return frames_.empty() ? 0 : total_ * 1000.0 / static_cast<double>(frames_.size());
}

double FrameMeter::WorstMs() const {
  return frames_.empty() ? 0 : *std::max_element(frames_.begin(), frames_.end()) * 1000.0;
}

std::vector<std::string> FrameMeter::Lines(const DrawCounts& draws) const {
  char fps[64];
  char times[96];
  char calls[96];
  std::snprintf(fps, sizeof fps, "%.0f fps", FramesPerSecond());
  std::snprintf(times, sizeof times, "%.1f ms avg, %.1f ms worst", AverageMs(), WorstMs());
  std::snprintf(calls, sizeof calls, "%d draws: %d scene, %d shadow, %d ui", draws.scene + draws.shadow + draws.ui,
                draws.scene, draws.shadow, draws.ui);
  return {fps, times, calls};
}

}  // namespace rubble
