/*
 * Hands work between threads through two vectors: Post fills one under the mutex, and RunPending
 * swaps it out and runs it unlocked.
 */
#include "platform/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/core/DebugLog.h"

namespace rubble {

void MainThreadQueue::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(work));
  hasPending_.store(true, std::memory_order_release);
}

void MainThreadQueue::RunPending() {
  // Most frames have nothing posted: one atomic read, no lock.
  if (!hasPending_.load(std::memory_order_acquire)) return;
  {
    std::lock_guard lock(mutex_);
    // Swapping keeps the lock short and lets running work call Post without deadlock. Clearing the
    // flag under the same lock keeps a concurrent Post from going unnoticed.
    std::swap(posted_, running_);
    hasPending_.store(false, std::memory_order_relaxed);
  }
  for (auto& work : running_) {
    try {
      work();
    } catch (const std::exception& error) {
      log_.Error(std::string("Exception in work posted to the main thread: ") + error.what());
    } catch (...) {
      log_.Error("Exception in work posted to the main thread: unknown failure");
    }
  }
  running_.clear();
}

}  // namespace rubble
