#pragma once

#include <cstdint>

namespace rubble {

/// Frame time, elapsed game time and the game time scale.
///
/// Frame time is the real frame time, capped at 1/3 s, times the time scale; elapsed game
/// time is the sum of frame times. At a scale of 0 nothing advances: frame time is 0, no
/// physics step runs and no routine resumes. Inside FixedUpdate the frame time reads as the
/// fixed step.
class GameClock {
public:
  /// The physics step, in seconds of game time.
  static constexpr float kFixedStep = 0.02f;
  /// The longest real frame time a frame accounts for, in seconds.
  static constexpr double kMaxRealFrameTime = 1.0 / 3.0;

  /// Seconds of game time this frame covers (the fixed step inside FixedUpdate).
  float FrameTime() const { return inFixedStep_ ? kFixedStep : frameTime_; }
  /// Real seconds this frame covers, capped, not scaled.
  float RealFrameTime() const { return realFrameTime_; }
  /// Seconds of game time since the engine started.
  double ElapsedTime() const { return elapsed_; }
  /// Seconds of real time (each frame capped, never scaled) since the engine started.
  double RealElapsedTime() const { return realElapsed_; }
  /// The game time scale: 1 is real time, 0.5 slow motion, 0 frozen.
  float TimeScale() const { return timeScale_; }
  /// Sets the time scale from the next frame on; negative values count as 0.
  void SetTimeScale(float scale) { timeScale_ = scale > 0 ? scale : 0; }
  /// Frames begun since the engine started.
  uint64_t FrameCount() const { return frameCount_; }

  /// Starts a frame of `realSeconds` of real time.
  void BeginFrame(double realSeconds);
  /// Marks the fixed steps of the frame, during which FrameTime() reads as the fixed step.
  void SetInFixedStep(bool inFixedStep) { inFixedStep_ = inFixedStep; }

private:
  double elapsed_ = 0;
  double realElapsed_ = 0;
  float frameTime_ = 0;
  float realFrameTime_ = 0;
  float timeScale_ = 1;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rubble
