/*
 * Advances the game and real totals from one clamped frame time, so a negative input counts as 0
 * and cannot rewind them.
 */
#include "platform/core/GameClock.h"

#include <algorithm>

namespace rubble {

void GameClock::BeginFrame(double realSeconds) {
  const double real = std::clamp(realSeconds, 0.0, kMaxRealFrameTime);
  const double scaled = real * timeScale_;
  realFrameTime_ = static_cast<float>(real);
  frameTime_ = static_cast<float>(scaled);
  elapsed_ += scaled;
  realElapsed_ += real;
  ++frameCount_;
}

}  // namespace rubble
