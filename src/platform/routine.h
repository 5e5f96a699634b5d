// Routines: C++20 coroutines hosted by a behaviour and resumed by the frame loop.
// A routine runs at once, inside the caller, up to its first wait. It can wait for game seconds,
// the next frame, the next fixed step, or the end of another routine; when that other routine
// ends, the waiter resumes at once in the same phase. Routines resume in the order they began
// waiting. Stopping a host (or deactivating its object) destroys its routines' frames.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>

class Behaviour;
class RoutineRef;

inline constexpr std::uint32_t kNoRoutineSlot = 0xffffffffu;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::uint32_t slot = kNoRoutineSlot;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t bytes);
        static void operator delete(void* block, std::size_t bytes);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // `co_await SomeRoutine_Cor()` starts it on the awaiting routine's host and waits for its end.
    struct StartAndWait {
        Handle child;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    StartAndWait operator co_await() && { return {Release()}; }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

// Refers to a started routine; stays valid (reporting "not running") after the routine ends.
class RoutineRef {
public:
    RoutineRef() = default;
    RoutineRef(std::uint32_t slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // `co_await ref` waits for the end of that routine.
    bool await_ready() const { return !IsRunning(); }
    bool await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}

private:
    std::uint32_t slot_ = kNoRoutineSlot;
    std::uint32_t generation_ = 0;
};

// Resumes in the routine phase of the first frame whose game time reaches now + seconds.
// seconds <= 0 waits for the next frame. Never finishes while the time scale is 0.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame, never in the frame of the wait.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase `frames` frames on (1 = the next), as that many NextFrame waits
// would, but without waking in between: for a routine that rests until it is told of a change.
// RoutineScheduler::CutShort ends the wait at the next routine phase, in the same place among
// the frame waiters as a routine waiting frame by frame.
struct Frames {
    std::int64_t frames;
    explicit Frames(std::int64_t n) : frames(n < 1 ? 1 : n) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the triggers of the next fixed step, which may come later in this frame.
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the triggers of the fixed step `steps` steps on (1 = the next), as that many
// NextFixedStep waits would, but without waking in between: for a routine that only counts
// steps. RoutineScheduler::CutShort ends the wait at the next step, in the same place among
// the fixed-step waiters as a routine waiting step by step.
struct FixedSteps {
    std::int64_t steps;
    explicit FixedSteps(std::int64_t n) : steps(n < 1 ? 1 : n) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
