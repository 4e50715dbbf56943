#pragma once

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace rubble {

/// The services a world's components reach by type: the physics for a collider, the render
/// scene for a light, the UI for a canvas. The app layer owns the services and registers them,
/// so nothing below it needs to know the engine that holds them together.
class ServiceRegistry {
public:
  /// Makes `service` the one of type T (not owned); a later Add of the same type replaces it.
  template <class T>
  void Add(T& service) {
    const std::size_t id = IdOf<T>();
    if (slots_.size() <= id) slots_.resize(id + 1, nullptr);
    slots_[id] = &service;
  }
  /// Forgets the service of type T if it is `service`.
  template <class T>
  void Remove(T& service) {
    const std::size_t id = IdOf<T>();
    if (id < slots_.size() && slots_[id] == &service) slots_[id] = nullptr;
  }
  /// The service of type T, or nullptr when none is registered.
  template <class T>
  T* Find() const {
    const std::size_t id = IdOf<T>();
    return id < slots_.size() ? static_cast<T*>(slots_[id]) : nullptr;
  }
  /// The service of type T; a world without one is a wiring fault of the app layer.
  template <class T>
  T& Get() const {
    if (T* service = Find<T>()) return *service;
    throw std::logic_error(std::string("no service of type ") + typeid(T).name() +
                           " is registered with this world (the app layer registers its services)");
  }

private:
  // Each service type gets a small number the first time it is asked for, so a lookup is an index.
  static std::size_t NextId() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  template <class T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }

  std::vector<void*> slots_;
};

}  // namespace rubble
