/*
 * Turns pointer and key events queued from other threads into a state that stays fixed for a
 * frame. The Queue methods append under a mutex; BeginFrame takes the queue, offers pointer events
 * to the capture first, applies the others in order, and puts back what must wait. The button
 * queries then compare the present state with the one saved as BeginFrame started.
 */
#include "platform/input/PointerInput.h"

#include "platform/core/DebugLog.h"

namespace rubble {

void PointerInput::Push(const Queued& event) {
  std::lock_guard lock(queueMutex_);
  queue_.push_back(event);
}

void PointerInput::QueueDown(glm::vec2 position, int32_t pointer) { Push({Kind::Down, position, pointer}); }
void PointerInput::QueueMove(glm::vec2 position, int32_t pointer) { Push({Kind::Move, position, pointer}); }
void PointerInput::QueueUp(glm::vec2 position, int32_t pointer) { Push({Kind::Up, position, pointer}); }
void PointerInput::QueueFireKey(bool down) { Push({down ? Kind::KeyDown : Kind::KeyUp, {0, 0}, kMouse}); }

bool PointerInput::Captured(const Queued& event) {
  const bool capturing = capture_ && capture_->IsCapturing();
  // The game's own press, down when the capture began, goes on to its release.
  const bool gamesPress = held_ && event.pointer == primary_;
  switch (event.kind) {
    case Kind::Down:
      if (!capturing) return false;
      // Only the first press is announced to the capture; further fingers are swallowed silently
      // until a release clears the flag.
      if (!captureHeld_) {
        captureHeld_ = true;
        capture_->OnCapturedPointer(PointerCapture::Phase::Down, event.position);
      }
      return true;
    case Kind::Move:
      // A press the capture took keeps its moves even after capturing has ended, so the game never
      // sees half a gesture.
      if (gamesPress || !(capturing || captureHeld_)) return false;
      if (capture_) capture_->OnCapturedPointer(PointerCapture::Phase::Move, event.position);
      return true;
    case Kind::Up:
      if (gamesPress) return false;
      if (captureHeld_) {
        captureHeld_ = false;
        if (capture_) capture_->OnCapturedPointer(PointerCapture::Phase::Up, event.position);
        return true;
      }
      return capturing;
    default:
      return false;
  }
}

void PointerInput::BeginFrame() {
  {
    std::lock_guard lock(queueMutex_);
    // `applying_` was cleared last frame, so the swap empties the queue, and the lock is free
    // again before the capture or anything else is called.
    applying_.swap(queue_);
  }
  // Must be read before the loop changes the state, or ButtonDown and ButtonUp would see no
  // difference.
  fireWasHeld_ = FireHeld();
  wentDown_ = wentUp_ = false;
  bool keyChanged = false;
  std::size_t used = 0;
  for (; used < applying_.size(); ++used) {
    const Queued& event = applying_[used];
    const bool pointerEvent = event.kind == Kind::Down || event.kind == Kind::Move || event.kind == Kind::Up;
    // After this frame's change, the next event of the same control waits for the next frame.
    if (pointerEvent ? (wentDown_ || wentUp_) : keyChanged) break;
    // Captured events leave `wentDown_` and `wentUp_` alone, so several can pass in one frame.
    if (pointerEvent && Captured(event)) continue;
    switch (event.kind) {
      case Kind::Down:
        if (held_) {
          if (event.pointer == primary_) position_ = event.position;
          break;
        }
        held_ = wentDown_ = true;
        primary_ = event.pointer;
        position_ = event.position;
        break;
      case Kind::Move:
        // Any pointer may hover while none is down; once one is, only it moves.
        if (!held_ || event.pointer == primary_) position_ = event.position;
        break;
      case Kind::Up:
        if (!held_ || event.pointer != primary_) break;
        held_ = false;
        wentUp_ = true;
        position_ = event.position;
        break;
      case Kind::KeyDown:
      case Kind::KeyUp: {
        const bool down = event.kind == Kind::KeyDown;
        // A repeated KeyDown changes nothing, so it does not hold back later key events.
        keyChanged = keyHeld_ != down;
        keyHeld_ = down;
        break;
      }
    }
  }
  // With Down and Up queued together, Down is applied, the loop stops at `used` = 1, and Up goes
  // back for the next frame. It goes to the front because events pushed meanwhile are newer.
  if (used < applying_.size()) {
    std::lock_guard lock(queueMutex_);
    queue_.insert(queue_.begin(), applying_.begin() + static_cast<std::ptrdiff_t>(used), applying_.end());
  }
  applying_.clear();
}

bool PointerInput::Known(std::string_view name) const {
  if (name == "Fire1") return true;
  if (!reportedNames_.contains(name)) {
    reportedNames_.emplace(name);
    log_.Error("Input: there is no virtual button \"" + std::string(name) + "\" (there is \"Fire1\")");
  }
  return false;
}

bool PointerInput::ButtonDown(std::string_view name) const { return Known(name) && FireHeld() && !fireWasHeld_; }

bool PointerInput::Button(std::string_view name) const { return Known(name) && FireHeld(); }

bool PointerInput::ButtonUp(std::string_view name) const { return Known(name) && !FireHeld() && fireWasHeld_; }

}  // namespace rubble
