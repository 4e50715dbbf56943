#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/OpArg.h"
#include "platform/core/Routine.h"

namespace rubble {

class Component;
struct OperationInfo;
class World;

/// Runs the timed routines and delayed calls by name of every behaviour, in game time.
/// Routines resume in the order they were started; a routine resumes in the first frame at
/// which its wait has passed, never in the frame it suspended in, and never while game time
/// stands still, unless it waits in real time (WaitForRealSeconds).
class RoutineScheduler {
public:
  explicit RoutineScheduler(World& world) : world_(world) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes a routine for `owner` and runs it at once up to its first wait.
  void Start(Component& owner, Routine routine);
  /// Drops every routine of `owner`, freeing their state.
  void StopAll(Component& owner);
  /// Schedules a registered operation of `owner` to run `delaySeconds` of game time from now.
  void ScheduleCall(Component& owner, const OperationInfo& operation, float delaySeconds);
  /// Drops the delayed calls of `owner`.
  void CancelCalls(Component& owner);

  /// Resumes the routines whose wait has passed, then runs the delayed calls that are due.
  void Resume();

  std::size_t RoutineCount() const;
  std::size_t PendingCallCount() const { return calls_.size(); }

private:
  struct Entry {
    Routine::Handle routine;
    Component* owner;
    double resumeAt;  // in game time, or in real time when realTime
    uint64_t suspendedFrame;
    bool realTime = false;
    bool running = false;
    bool dropped = false;
  };
  struct Call {
    Component* owner;
    const OperationInfo* operation;
    double dueAt;
    uint64_t scheduledFrame;
  };

  // Runs a routine up to its next wait; false when it ended (finished, failed or dropped).
  bool Step(std::size_t index);
  void Finish(Entry& entry);

  World& world_;
  std::vector<Entry> entries_;
  std::vector<Call> calls_;
  std::vector<Call> dueCalls_;
  bool hasDropped_ = false;
};

}  // namespace rubble
