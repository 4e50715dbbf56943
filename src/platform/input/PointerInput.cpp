#include "platform/input/PointerInput.h"

namespace rubble {

void PointerInput::QueueDown(glm::vec2 position) { queue_.push_back({Kind::Down, position}); }
void PointerInput::QueueMove(glm::vec2 position) { queue_.push_back({Kind::Move, position}); }
void PointerInput::QueueUp(glm::vec2 position) { queue_.push_back({Kind::Up, position}); }
void PointerInput::QueueFireKey(bool down) { queue_.push_back({down ? Kind::KeyDown : Kind::KeyUp, position_}); }

void PointerInput::BeginFrame() {
  wentDown_ = wentUp_ = keyWentDown_ = keyWentUp_ = false;
  for (const Queued& event : queue_) {
    switch (event.kind) {
      case Kind::Down:
        position_ = event.position;
        if (!held_) wentDown_ = true;
        held_ = true;
        break;
      case Kind::Move:
        position_ = event.position;
        break;
      case Kind::Up:
        position_ = event.position;
        if (held_) wentUp_ = true;
        held_ = false;
        break;
      case Kind::KeyDown:
        if (!keyHeld_) keyWentDown_ = true;
        keyHeld_ = true;
        break;
      case Kind::KeyUp:
        if (keyHeld_) keyWentUp_ = true;
        keyHeld_ = false;
        break;
    }
  }
  queue_.clear();
}

bool PointerInput::ButtonDown(std::string_view name) const {
  return name == "Fire1" && (wentDown_ || keyWentDown_);
}

bool PointerInput::Button(std::string_view name) const { return name == "Fire1" && (held_ || keyHeld_); }

bool PointerInput::ButtonUp(std::string_view name) const { return name == "Fire1" && (wentUp_ || keyWentUp_); }

}  // namespace rubble
