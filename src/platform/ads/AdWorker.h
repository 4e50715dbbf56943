#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

// A build without threads (the browser's page) runs the work on the thread that advances the clock.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define RUBBLE_ADS_INLINE 1
#else
#define RUBBLE_ADS_INLINE 0
#endif

namespace rubble::ads {

/// The SDK's own thread and its clock. Work is scheduled at a time on the clock; the main
/// thread moves the clock at the end of each frame and waits while the worker runs what has
/// come due, so what runs, and in which order, depends only on the frame times. Work that
/// comes due at the same time runs in the order it was scheduled; work scheduled while the
/// worker runs and already due runs in the same pass.
class AdWorker {
public:
  using Work = std::function<void()>;

  /// Starts the thread; `onFailure` hears of an exception escaping a piece of work (on the worker).
  explicit AdWorker(std::function<void(const char* what)> onFailure);
  /// Stops the thread (Stop).
  ~AdWorker();
  AdWorker(const AdWorker&) = delete;
  AdWorker& operator=(const AdWorker&) = delete;

  /// Runs `work` on the worker once the clock reaches `due`; safe from any thread.
  void Schedule(double due, Work work);
  /// Runs `work` on the worker at the clock's current time (at the end of this frame).
  void ScheduleNow(Work work) { Schedule(Now(), std::move(work)); }
  /// The clock, in seconds.
  double Now() const;
  /// Sets the clock for what is scheduled during the frame, without running anything.
  void SetNow(double now);
  /// Sets the clock to `now` and, when something has come due, wakes the worker and waits
  /// until it has run it all. Nothing due: no wake, no allocation.
  void AdvanceTo(double now);
  /// Whether the calling thread is the worker.
  bool IsWorkerThread() const { return runningInline_ || std::this_thread::get_id() == thread_.get_id(); }
  /// Drops everything scheduled and not yet run.
  void DropScheduled();
  /// Stops the thread once the work it runs now is done, and drops what was still scheduled;
  /// Schedule does nothing afterwards. Call it from any thread but the worker.
  void Stop();
  /// Pieces of work waiting.
  std::size_t ScheduledCount() const;

private:
  // Due time, then the order of scheduling.
  using Key = std::pair<double, uint64_t>;
  bool HasDueLocked() const;
  void Run();
  // Runs the work that is due, the lock held between pieces and released while each runs.
  void RunDue(std::unique_lock<std::mutex>& lock);

  std::function<void(const char*)> onFailure_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<Key, Work> scheduled_;
  uint64_t nextOrder_ = 0;
  double now_ = 0;
  // Passes asked for and passes finished: the main thread waits for its own to finish.
  uint64_t passesAsked_ = 0;
  uint64_t passesDone_ = 0;
  bool stopping_ = false;
  bool runningInline_ = false;  // a pass runs on the caller's thread (RUBBLE_ADS_INLINE)
  std::thread thread_;
};

}  // namespace rubble::ads
