#pragma once

#include <deque>
#include <string>
#include <vector>

namespace rubble {

/// What the frame meter shows about drawing, besides the frame times.
struct DrawCounts {
  int scene = 0;
  int shadow = 0;
  int ui = 0;
};

/// Frame times over the last second of real time, for the on-screen meter.
class FrameMeter {
public:
  /// Counts a frame that took `seconds` of real time; the frames older than a second go.
  void AddFrame(double seconds);

  /// Frames a second over the frames kept, 0 before any.
  double FramesPerSecond() const;
  /// The mean and the longest frame time kept, in milliseconds.
  double AverageMs() const;
  double WorstMs() const;

  /// The meter's lines: frames a second, the frame times, the draw calls.
  std::vector<std::string> Lines(const DrawCounts& draws) const;

private:
  std::deque<double> frames_;
  double total_ = 0;
};

}  // namespace rubble
