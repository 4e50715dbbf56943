#include "platform/ads/AdWorker.h"

#include <exception>

namespace rubble::ads {

namespace {
// Frame times add up in floating point: a load due 0.5 s after it was asked for must come due
// after thirty frames of 1/60 s, not thirty-one.
constexpr double kDueTolerance = 1e-7;
}  // namespace

AdWorker::AdWorker(std::function<void(const char*)> onFailure) : onFailure_(std::move(onFailure)) {
#if !RUBBLE_ADS_INLINE
  thread_ = std::thread([this] { Run(); });
#endif
}

AdWorker::~AdWorker() { Stop(); }

void AdWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  if (thread_.joinable()) thread_.join();
  DropScheduled();
}

void AdWorker::Schedule(double due, Work work) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  scheduled_.emplace(Key{due, nextOrder_++}, std::move(work));
}

double AdWorker::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void AdWorker::SetNow(double now) {
  std::lock_guard lock(mutex_);
  now_ = now;
}

bool AdWorker::HasDueLocked() const {
  return !scheduled_.empty() && scheduled_.begin()->first.first <= now_ + kDueTolerance;
}

void AdWorker::AdvanceTo(double now) {
  std::unique_lock lock(mutex_);
  now_ = now;
  if (!HasDueLocked() || stopping_) return;
#if RUBBLE_ADS_INLINE
  // No threads: the caller runs the pass where the worker would, at the same point of the frame.
  runningInline_ = true;
  RunDue(lock);
  runningInline_ = false;
  return;
#endif
  const uint64_t pass = ++passesAsked_;
  wake_.notify_one();
  done_.wait(lock, [&] { return passesDone_ >= pass || stopping_; });
}

void AdWorker::DropScheduled() {
  // Work may hold the last reference to an ad: it is freed here, outside the lock.
  std::map<Key, Work> dropped;
  std::lock_guard lock(mutex_);
  dropped.swap(scheduled_);
}

std::size_t AdWorker::ScheduledCount() const {
  std::lock_guard lock(mutex_);
  return scheduled_.size();
}

void AdWorker::RunDue(std::unique_lock<std::mutex>& lock) {
  while (HasDueLocked() && !stopping_) {
    auto first = scheduled_.begin();
    Work work = std::move(first->second);
    scheduled_.erase(first);
    // Never hold the lock while work runs: it raises events whose handlers call the SDK.
    lock.unlock();
    try {
      work();
    } catch (const std::exception& error) {
      if (onFailure_) onFailure_(error.what());
    } catch (...) {
      if (onFailure_) onFailure_("unknown failure");
    }
    work = nullptr;
    lock.lock();
  }
}

void AdWorker::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || passesAsked_ > passesDone_; });
    if (stopping_) break;
    RunDue(lock);
    passesDone_ = passesAsked_;
    done_.notify_all();
  }
  done_.notify_all();
}

}  // namespace rubble::ads
