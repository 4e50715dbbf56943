#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/Object.h"

namespace rubble {

/// Thrown when code uses a reference that is empty or whose target was destroyed. The engine
/// catches it at the boundary of the callback that was running and logs which field it was.
class MissingReferenceError : public std::runtime_error {
public:
  explicit MissingReferenceError(const void* reference)
      : std::runtime_error("the reference is empty or its object was destroyed"), reference_(reference) {}
  /// Where the failing reference lives, so the engine can tell which field it was.
  const void* Reference() const { return reference_; }

private:
  const void* reference_;
};

/// A safe reference to a scene object or a component. It knows when its target was destroyed:
/// `if (ref)` is false for an empty or destroyed target, and using such a reference throws
/// MissingReferenceError.
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->GetHandle() : Handle{}) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : handle_(other.GetHandle()) {}

  /// The target, or nullptr when it is empty or destroyed.
  T* Get() const { return static_cast<T*>(HandleTable::Instance().Resolve(handle_)); }
  /// The target; throws MissingReferenceError when there is none.
  T& Deref() const {
    T* target = Get();
    if (!target) throw MissingReferenceError(this);
    return *target;
  }
  T* operator->() const { return &Deref(); }
  T& operator*() const { return Deref(); }
  explicit operator bool() const { return Get() != nullptr; }

  /// Forgets the target.
  void Reset() { handle_ = {}; }
  /// Whether the reference was ever given a target (the target may have died since).
  bool IsAssigned() const { return handle_.index != 0; }
  Handle GetHandle() const { return handle_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
  Handle handle_;
};

}  // namespace rubble
