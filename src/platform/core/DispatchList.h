#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace rubble {

/// The components that receive one per-frame callback, in the order they joined. Leaving
/// leaves a hole, so the list can be walked while callbacks add and remove members; holes are
/// closed between walks. Each component keeps its slot in the member `Slot`.
template <int32_t Component::*Slot>
class DispatchList {
public:
  void Add(Component& component) {
    if (component.*Slot >= 0) return;
    component.*Slot = static_cast<int32_t>(items_.size());
    items_.push_back(&component);
  }
  void Remove(Component& component) {
    const int32_t slot = component.*Slot;
    if (slot < 0) return;
    items_[static_cast<std::size_t>(slot)] = nullptr;
    component.*Slot = -1;
    ++holes_;
  }
  /// Calls `call` on every member present when the walk began that is still a member.
  template <class Call>
  void ForEach(Call&& call) {
    const std::size_t count = items_.size();
    for (std::size_t i = 0; i < count; ++i)
      if (Component* component = items_[i]) call(*component);
    if (holes_ > 32 && holes_ * 2 > items_.size()) Compact();
  }
  std::size_t Size() const { return items_.size() - holes_; }

private:
  void Compact() {
    std::size_t kept = 0;
    for (Component* component : items_) {
      if (!component) continue;
      component->*Slot = static_cast<int32_t>(kept);
      items_[kept++] = component;
    }
    items_.resize(kept);
    holes_ = 0;
  }

  std::vector<Component*> items_;
  std::size_t holes_ = 0;
};

}  // namespace rubble
