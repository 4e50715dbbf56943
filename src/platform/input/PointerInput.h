#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineService.h"
#include "platform/input/PointerCapture.h"

namespace rubble {

class DebugLog;

/// Where the pointer was when a notification was raised, in screen pixels (origin top-left).
struct PointerEvent {
  glm::vec2 position{0, 0};
};

/// The primary pointer (the first touch on a phone, the left mouse button on a desktop) and the
/// virtual button "Fire1" (the pointer, or left Ctrl). Backends (SDL, the headless runner)
/// queue what happened, from any thread; each frame applies the queue at its start, so a state
/// holds for the whole frame.
///
/// A frame takes at most one change of the pointer (down or up) and one of the key: the rest
/// of the queue waits for the next frame. So a press and release that arrive between two
/// frames are seen as a press in one frame and a release in the next, each at its own position.
class PointerInput final : public EngineService {
public:
  /// The pointer a mouse reports; touches use their finger's number.
  static constexpr int32_t kMouse = 0;

  /// `log` is told, once per name, of a virtual button that does not exist.
  explicit PointerInput(DebugLog& log) : log_(log) {}

  /// What a backend saw, applied at the start of a coming frame. Pointers other than the
  /// primary (the one that went down while none was down) are ignored while it is down.
  void QueueDown(glm::vec2 position, int32_t pointer = kMouse);
  void QueueMove(glm::vec2 position, int32_t pointer = kMouse);
  void QueueUp(glm::vec2 position, int32_t pointer = kMouse);
  /// Left Ctrl, the keyboard half of "Fire1".
  void QueueFireKey(bool down);

  /// Applies the queue.
  void BeginFrame() override;
  /// While `capture` (not owned; nullptr: none) captures, the pointer's events go to it; a
  /// press already held when the capture began still ends with its own release.
  void SetCapture(PointerCapture* capture) { capture_ = capture; }

  /// The pointer went down (or up) during this frame.
  bool WentDown() const { return wentDown_; }
  bool WentUp() const { return wentUp_; }
  /// The pointer is down now.
  bool IsHeld() const { return held_; }
  /// The pointer's position in screen pixels, origin top-left, y down.
  glm::vec2 Position() const { return position_; }

  /// The virtual button `name` ("Fire1"): went down this frame, is held, went up this frame.
  /// It is held while the pointer or the key is, so it changes only when both agree.
  bool ButtonDown(std::string_view name) const;
  bool Button(std::string_view name) const;
  bool ButtonUp(std::string_view name) const;

private:
  enum class Kind { Down, Move, Up, KeyDown, KeyUp };
  struct Queued {
    Kind kind;
    glm::vec2 position;
    int32_t pointer;
  };

  void Push(const Queued& event);
  bool Known(std::string_view name) const;
  bool FireHeld() const { return held_ || keyHeld_; }
  // Hands `event` to the capture if it takes it.
  bool Captured(const Queued& event);

  DebugLog& log_;
  std::mutex queueMutex_;
  std::vector<Queued> queue_;
  std::vector<Queued> applying_;
  glm::vec2 position_{0, 0};
  int32_t primary_ = kMouse;
  bool wentDown_ = false;
  bool wentUp_ = false;
  bool held_ = false;
  bool keyHeld_ = false;
  bool fireWasHeld_ = false;  // at the end of the previous frame
  mutable std::set<std::string, std::less<>> reportedNames_;
  PointerCapture* capture_ = nullptr;
  bool captureHeld_ = false;  // a press the capture took is down
};

}  // namespace rubble
