#pragma once

#include <exception>
#include <utility>

#include "platform/core/Compat.h"

namespace rubble {

/// A timed routine: a coroutine that runs on a behaviour, waits seconds of game time with
/// `co_await WaitForSeconds{s}` (or one frame with `co_await NextFrame{}`) and acts in steps.
/// Write one as a member function returning Routine and start it with StartRoutine:
///
///     Routine GameManager::CallInvokeFunction1() {
///       co_await WaitForSeconds{2.5f};
///       if (upperCollider) upperCollider->SetActive(true);
///     }
///
/// The engine owns a started routine: it resumes it in the frame its wait has passed, and
/// drops it (freeing its state) when its object is deactivated or destroyed.
class Routine {
public:
  struct promise_type {
    double waitSeconds = 0;  // what the routine asked for at its last suspension
    bool waitInRealTime = false;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    // A routine does not run until the engine takes it; StartRoutine then runs it to its first wait.
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Gives up ownership of the coroutine (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, {}); }

private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

/// Suspends a routine until `seconds` of game time have passed (at least until the next frame).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    routine.promise().waitSeconds = seconds;
    routine.promise().waitInRealTime = false;
  }
  void await_resume() const noexcept {}
};

/// Suspends a routine until `seconds` of real time have passed, whatever the game time scale:
/// for what must happen even while the game stands still.
struct WaitForRealSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    routine.promise().waitSeconds = seconds;
    routine.promise().waitInRealTime = true;
  }
  void await_resume() const noexcept {}
};

/// Suspends a routine until the next frame in which game time advances.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    routine.promise().waitSeconds = 0;
    routine.promise().waitInRealTime = false;
  }
  void await_resume() const noexcept {}
};

}  // namespace rubble
