#pragma once

#include <cstdint>
#include <vector>

namespace rubble {

class Object;

/// Names an Object by its slot in the handle table and the generation of that slot.
/// A handle outlives its target safely: once the target dies the slot's generation moves on.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(Handle, Handle) = default;
};

/// The table behind every safe reference. Slot 0 is never used, so a zero handle is empty.
class HandleTable {
public:
  static HandleTable& Instance();

  Handle Acquire(Object* target);
  void Release(Handle handle);
  /// The live object a handle names, or nullptr when it is empty or its object died.
  Object* Resolve(Handle handle) const {
    if (handle.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.target : nullptr;
  }

private:
  HandleTable();
  struct Slot {
    Object* target = nullptr;
    uint32_t generation = 0;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

/// Base of everything a reference can point at: scene objects and components.
class Object {
public:
  Object() : handle_(HandleTable::Instance().Acquire(this)) {}
  virtual ~Object() { HandleTable::Instance().Release(handle_); }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// The handle references keep to find this object again.
  Handle GetHandle() const { return handle_; }
  /// Whether a destruction was asked for; it happens at the end of the frame (or after its delay).
  bool IsDestroyRequested() const { return destroyRequested_; }

private:
  friend class World;
  friend class CloneMap;

  Handle handle_;
  bool destroyRequested_ = false;
  // While a clone is being made: the copy of this object and the clone's number.
  mutable Object* cloneTwin_ = nullptr;
  mutable uint64_t cloneEpoch_ = 0;
};

}  // namespace rubble
