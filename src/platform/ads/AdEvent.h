#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace rubble::ads {

/// An ad's event: handlers are added from any thread (the game adds them on the main thread)
/// and the SDK raises it on its worker. Raising calls a copy of the handler list, taken under
/// the lock and called outside it, so a handler may add handlers or call back into the SDK.
template <class... Args>
class AdEvent {
public:
  using Handler = std::function<void(Args...)>;

  /// Calls `handler` at every later raise; an empty handler is ignored.
  void Add(Handler handler) {
    if (!handler) return;
    std::lock_guard lock(mutex_);
    auto next = std::make_shared<std::vector<Handler>>(handlers_ ? *handlers_ : std::vector<Handler>{});
    next->push_back(std::move(handler));
    handlers_ = std::move(next);
  }
  /// `event += handler`, as the game writes it.
  AdEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  /// Calls every handler added so far, in the order added (the SDK's side).
  void Raise(Args... args) const {
    std::shared_ptr<const std::vector<Handler>> handlers;
    {
      std::lock_guard lock(mutex_);
      handlers = handlers_;
    }
    if (!handlers) return;
    for (const Handler& handler : *handlers) handler(args...);
  }
  /// Handlers added so far.
  std::size_t HandlerCount() const {
    std::lock_guard lock(mutex_);
    return handlers_ ? handlers_->size() : 0;
  }

private:
  mutable std::mutex mutex_;
  // Copied on write, so a raise shares the list instead of copying every handler.
  std::shared_ptr<const std::vector<Handler>> handlers_;
};

}  // namespace rubble::ads
