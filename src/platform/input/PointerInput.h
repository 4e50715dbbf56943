#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/app/EngineService.h"

namespace rubble {

/// Where the pointer was when a notification was raised, in screen pixels (origin top-left).
struct PointerEvent {
  glm::vec2 position{0, 0};
};

/// The primary pointer (the first touch on a phone, the left mouse button on a desktop) and the
/// virtual button "Fire1" (the pointer, or left Ctrl). Backends (SDL, the headless runner)
/// queue what happened; each frame applies the queue at its start, so a state holds for the
/// whole frame.
class PointerInput final : public EngineService {
public:
  /// What a backend saw, applied at the start of the next frame.
  void QueueDown(glm::vec2 position);
  void QueueMove(glm::vec2 position);
  void QueueUp(glm::vec2 position);
  /// Left Ctrl, the keyboard half of "Fire1".
  void QueueFireKey(bool down);

  void BeginFrame() override;

  /// The pointer went down (or up) during this frame.
  bool WentDown() const { return wentDown_; }
  bool WentUp() const { return wentUp_; }
  /// The pointer is down now.
  bool IsHeld() const { return held_; }
  /// The pointer's position in screen pixels, origin top-left, y down.
  glm::vec2 Position() const { return position_; }

  /// The virtual button `name` ("Fire1"): went down this frame, is held, went up this frame.
  bool ButtonDown(std::string_view name) const;
  bool Button(std::string_view name) const;
  bool ButtonUp(std::string_view name) const;

private:
  enum class Kind { Down, Move, Up, KeyDown, KeyUp };
  struct Queued {
    Kind kind;
    glm::vec2 position;
  };

  std::vector<Queued> queue_;
  glm::vec2 position_{0, 0};
  bool wentDown_ = false;
  bool wentUp_ = false;
  bool held_ = false;
  bool keyWentDown_ = false;
  bool keyWentUp_ = false;
  bool keyHeld_ = false;
};

}  // namespace rubble
