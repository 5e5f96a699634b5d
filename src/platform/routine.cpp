/*
 * Connects the coroutine hooks and awaiters to the current RoutineScheduler, which does the
 * queueing and resuming. Each awaiter passes on the slot stored in the waiting routine's promise,
 * so a routine must have been started before it can wait. A Routine owns its frame only until
 * Release hands it over.
 */
#include "platform/routine.h"

#include <exception>

#include "platform/frame_allocator.h"
#include "platform/routine_scheduler.h"

void* Routine::promise_type::operator new(std::size_t bytes) { return FrameAllocator::Allocate(bytes); }
void Routine::promise_type::operator delete(void* block, std::size_t bytes) { FrameAllocator::Free(block, bytes); }

// Runs with the coroutine already suspended, so waiters can resume from here; the frame itself is
// destroyed later, once the scheduler's resume call returns.
void Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineScheduler::Current().Finished(h.promise().slot);
}

void Routine::promise_type::unhandled_exception() { RoutineScheduler::Current().Failed(slot); }

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();  // never started
}

// False means the child already ended during its first run, and the parent then continues without
// suspending.
bool Routine::StartAndWait::await_suspend(Handle parent) {
    return RoutineScheduler::Current().StartChild(parent.promise().slot, child);
}

bool RoutineRef::IsRunning() const { return RoutineScheduler::Current().IsRunning(*this); }

bool RoutineRef::await_suspend(Routine::Handle waiter) const {
    return RoutineScheduler::Current().WaitForRoutine(waiter.promise().slot, *this);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitFor(h.promise().slot, RoutineScheduler::Wait::Seconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { RoutineScheduler::Current().WaitNextFrame(h.promise().slot); }
void Frames::await_suspend(Routine::Handle h) const { RoutineScheduler::Current().WaitFrames(h.promise().slot, frames); }
void FixedSteps::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitFixedSteps(h.promise().slot, steps);
}
void NextFixedStep::await_suspend(Routine::Handle h) const {
    RoutineScheduler::Current().WaitNextFixedStep(h.promise().slot);
}
