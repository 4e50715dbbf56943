#pragma once

#include <glm/glm.hpp>

namespace rubble {

/// Something that may take the pointer from everyone else for a while (a full-screen ad):
/// while it captures, presses and what follows them go to it, and the UI and the game see none.
class PointerCapture {
public:
  enum class Phase { Down, Move, Up };
  virtual ~PointerCapture() = default;
  /// Whether it takes the pointer now (asked on the main thread at the start of a frame).
  virtual bool IsCapturing() const = 0;
  /// A pointer event it took, in screen pixels.
  virtual void OnCapturedPointer(Phase phase, glm::vec2 position) = 0;
};

}  // namespace rubble
