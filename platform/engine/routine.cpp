/*
 * Manages the lifetime of coroutine frames and hands each kind of wait to the world's scheduler. A
 * wait finds its RoutineState through the promise, so that state must be set before the first
 * wait.
 */
#include "routine.h"

#include "world.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

RoutineState::~RoutineState() {
  // Destroying the started frame also destroys the inner routines it holds, so active must not be
  // destroyed separately.
  if (handle) handle.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto* state = h.promise().state;
  state->world->ScheduleScaled(*state, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto* state = h.promise().state;
  state->world->ScheduleRealtime(*state, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto* state = h.promise().state;
  state->world->ScheduleNextFrame(*state);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
  auto* state = h.promise().state;
  state->world->ScheduleUntil(*state, condition);
}

}  // namespace engine
