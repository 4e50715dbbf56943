#include "platform/core/Object.h"

#include <cassert>

namespace rubble {

HandleTable& HandleTable::Instance() {
  // Never destroyed: objects made during static initialisation (the registry's prototypes)
  // die after every other static, and still release their handles.
  static HandleTable* table = new HandleTable;
  return *table;
}

HandleTable::HandleTable() { slots_.push_back({}); }

Handle HandleTable::Acquire(Object* target) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.target = target;
  if (++slot.generation == 0) slot.generation = 1;  // generation 0 would match an empty handle
  return {index, slot.generation};
}

void HandleTable::Release(Handle handle) {
  assert(handle.index != 0 && handle.index < slots_.size() && "releasing a handle that was never acquired");
  Slot& slot = slots_[handle.index];
  slot.target = nullptr;
  if (++slot.generation == 0) slot.generation = 1;
  free_.push_back(handle.index);
}

}  // namespace rubble
