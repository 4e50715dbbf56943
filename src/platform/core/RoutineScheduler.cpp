#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/CallbackBoundary.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameClock.h"
#include "platform/core/Operations.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace rubble {
namespace {

// Game time is a sum of frame times; a wait of 0.25 s at 60 fps must end after 15 frames even
// when the sum lands a hair below.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (Entry& entry : entries_)
    if (entry.routine) entry.routine.destroy();
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  if (!owner.Owner().IsActiveInHierarchy()) {
    handle.destroy();
    world_.Log().Error(owner.Type().Name() + ".StartRoutine on \"" + owner.Owner().Path() +
                       "\": the object is inactive, so the routine does not start");
    return;
  }
  entries_.push_back({handle, &owner, 0, 0});
  ++owner.routineCount_;
  Step(entries_.size() - 1);
}

bool RoutineScheduler::Step(std::size_t index) {
  Routine::Handle handle = entries_[index].routine;
  entries_[index].running = true;
  handle.resume();
  // The routine may have started others, so the entry is found again by index.
  Entry& entry = entries_[index];
  entry.running = false;
  if (std::exception_ptr failure = std::exchange(handle.promise().failure, nullptr)) {
    ReportCallbackFailure(*entry.owner, "routine", failure);
    Finish(entry);
    return false;
  }
  if (entry.dropped || handle.done()) {
    Finish(entry);
    return false;
  }
  entry.realTime = handle.promise().waitInRealTime;
  entry.resumeAt =
      (entry.realTime ? world_.Clock().RealElapsedTime() : world_.Clock().ElapsedTime()) + handle.promise().waitSeconds;
  entry.suspendedFrame = world_.Clock().FrameCount();
  return true;
}

void RoutineScheduler::Finish(Entry& entry) {
  if (!entry.dropped) {
    entry.dropped = true;
    --entry.owner->routineCount_;
  }
  if (entry.routine) {
    entry.routine.destroy();
    entry.routine = {};
  }
  hasDropped_ = true;
}

void RoutineScheduler::StopAll(Component& owner) {
  if (owner.routineCount_ == 0) return;
  for (Entry& entry : entries_) {
    if (entry.owner != &owner || entry.dropped) continue;
    entry.dropped = true;
    --owner.routineCount_;
    // A routine that is running right now is freed once it reaches its next wait.
    if (!entry.running) {
      entry.routine.destroy();
      entry.routine = {};
    }
    hasDropped_ = true;
  }
}

void RoutineScheduler::ScheduleCall(Component& owner, const OperationInfo& operation, float delaySeconds) {
  calls_.push_back({&owner, &operation, world_.Clock().ElapsedTime() + std::max(0.0f, delaySeconds),
                    world_.Clock().FrameCount()});
}

void RoutineScheduler::CancelCalls(Component& owner) {
  std::erase_if(calls_, [&](const Call& call) { return call.owner == &owner; });
  for (Call& call : dueCalls_)
    if (call.owner == &owner) call.owner = nullptr;  // being walked: skipped, not erased
}

void RoutineScheduler::Resume() {
  const GameClock& clock = world_.Clock();
  // While game time stands still only the routines that wait in real time go on.
  const bool gameTimeMoves = clock.FrameTime() > 0;
  const double now = clock.ElapsedTime() + kTimeTolerance;
  const double realNow = clock.RealElapsedTime() + kTimeTolerance;
  const uint64_t frame = clock.FrameCount();

  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Entry& entry = entries_[i];
    if (entry.dropped || entry.running || entry.suspendedFrame >= frame) continue;
    if (entry.realTime ? entry.resumeAt > realNow : (!gameTimeMoves || entry.resumeAt > now)) continue;
    Step(i);
  }
  if (hasDropped_) {
    std::erase_if(entries_, [](const Entry& entry) { return entry.dropped && !entry.routine; });
    hasDropped_ = false;
  }

  if (calls_.empty() || !gameTimeMoves) return;
  const auto isDue = [&](const Call& call) { return call.scheduledFrame < frame && call.dueAt <= now; };
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(dueCalls_), isDue);
  std::erase_if(calls_, isDue);
  // A call may cancel the calls of another behaviour (by destroying it), so take them one by one.
  for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
    const Call call = dueCalls_[i];
    if (!call.owner) continue;
    InvokeOperation(*call.owner, *call.operation, OpArg{});
  }
  dueCalls_.clear();
}

std::size_t RoutineScheduler::RoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.dropped; }));
}

}  // namespace rubble
