#include "platform/physics/PhysicsThreads.h"

#include <algorithm>
#include <thread>

#include <LinearMath/btThreads.h>

namespace rubble {
namespace {

// Bullet's scheduler with a worker thread per core, made once: its threads start with it and
// sleep between steps. Null without Bullet's thread support.
btITaskScheduler* Pool() {
  static btITaskScheduler* const pool = btCreateDefaultTaskScheduler();
  return pool;
}

}  // namespace

int PhysicsThreads::DefaultCount() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, 8);
}

int PhysicsThreads::MaxCount() {
#if BT_THREADSAFE
  return Pool() ? std::max(Pool()->getMaxNumThreads(), 1) : 1;
#else
  return 1;
#endif
}

void PhysicsThreads::Use(int count) {
  count = std::clamp(count, 1, MaxCount());
  // Bullet's threaded classes need a scheduler from the first world on, even for one thread.
  if (btGetTaskScheduler() && count == Count()) return;
  if (count == 1) {
    btSetTaskScheduler(btGetSequentialTaskScheduler());
    return;
  }
  Pool()->setNumThreads(count);
  btSetTaskScheduler(Pool());
}

void PhysicsThreads::Ready() {
  if (!btGetTaskScheduler()) btSetTaskScheduler(btGetSequentialTaskScheduler());
}

int PhysicsThreads::Count() {
  const btITaskScheduler* scheduler = btGetTaskScheduler();
  return scheduler ? scheduler->getNumThreads() : 1;
}

}  // namespace rubble
