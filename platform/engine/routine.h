// Timed routines as C++20 coroutines. A Routine owns its coroutine frame until it is started on
// a component; from then on the component owns it, and stopping it (by name, all at once, or by
// deactivating or destroying the object) destroys the frame with its locals.
//
//   Routine Loading::loading() {
//     co_await WaitForSeconds(3);
//     logopnl->SetActive(false);
//   }
//
// A routine may co_await another routine: the inner one runs as part of the caller, under the
// caller's name. Its first step runs at once, inside the caller's step; the caller goes on in the
// step where the inner one ends, so splitting a timeline into awaited parts moves no action to
// another frame. An error in the inner routine is rethrown at the co_await; stopping the caller
// destroys the inner frame with it, since the caller's frame holds the inner Routine.
//
//   Routine Gamemanager::lvlScene_call() {
//     if (Mainmanu::levelno == 0) co_await Level1Intro();
//   }
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "std_compat.h"

namespace engine {

class Component;
class World;
struct RoutineState;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = compat::coroutine_handle<promise_type>;

  // At its end an awaited routine hands the step back to its caller.
  struct ReturnToCaller {
    bool await_ready() const noexcept { return false; }
    compat::transfer_result await_suspend(Handle done) const noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    Handle caller;  // the routine awaiting this one; empty for a started routine
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    compat::suspend_always initial_suspend() noexcept { return {}; }
    ReturnToCaller final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting: an empty or finished routine is no wait at all.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  compat::transfer_result await_suspend(Handle caller) noexcept;
  void await_resume() const;

 private:
  Handle handle_;
};

// What the world keeps of a started routine.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
  Routine::Handle handle;  // the started routine; its frame holds any routine it awaits
  Routine::Handle active;  // the innermost awaited routine: the one a finished wait resumes
  std::string name;
  Component* owner = nullptr;
  World* world = nullptr;
  bool running = false;  // inside a resume right now
  bool finished = false;
  bool stopRequested = false;  // stopped while running: ends when this step suspends
  ~RoutineState();
};

inline compat::transfer_result Routine::ReturnToCaller::await_suspend(Handle done) const noexcept {
  auto& promise = done.promise();
  if (!promise.caller) return compat::transfer(compat::noop_coroutine());
  if (promise.state) promise.state->active = promise.caller;
  return compat::transfer(promise.caller);
}

inline compat::transfer_result Routine::await_suspend(Handle caller) noexcept {
  auto& promise = handle_.promise();
  promise.caller = caller;
  promise.state = caller.promise().state;
  if (promise.state) promise.state->active = handle_;
  return compat::transfer(handle_);
}

inline void Routine::await_resume() const {
  if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

// Waits in scaled game time: stops while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(double seconds) : seconds(seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits in real (unscaled) time: runs on while the game is paused.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double seconds) : seconds(seconds) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits until the condition holds; tested once a frame in the routine phase.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
