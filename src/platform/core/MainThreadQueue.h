#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace rubble {

class DebugLog;

/// Work handed to the main thread from any thread, run at the start of the next frame in the
/// order it was posted. Components reach it through the world's services.
class MainThreadQueue {
public:
  /// Failures of posted work are logged on `log`.
  explicit MainThreadQueue(DebugLog& log) : log_(log) {}

  /// Queues `work`; safe from any thread. Work posted while the queue runs waits for the next frame.
  void Post(std::function<void()> work);
  /// Runs what was posted before this call (the main thread, at the start of a frame). An
  /// exception escaping a piece of work is logged and the rest still runs.
  void RunPending();
  /// Whether work is waiting.
  bool HasPending() const { return hasPending_.load(std::memory_order_acquire); }

private:
  DebugLog& log_;
  std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;
  std::atomic<bool> hasPending_{false};
};

}  // namespace rubble
