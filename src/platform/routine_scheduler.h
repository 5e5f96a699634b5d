// Owns every running routine of one engine: the slots, the wait queues and the delayed calls.
// Slots are reused with a generation counter, wait queues are vectors that keep their capacity,
// so after warm-up resuming and restarting routines allocates nothing.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine.h"
#include "platform/time.h"

class Behaviour;

class RoutineScheduler {
public:
    enum class Wait : std::uint8_t { None, Seconds, Frame, FixedStep, Routine };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The scheduler of the engine made last and still alive.
    static RoutineScheduler& Current() { return *current_; }
    // The clock waits read their stamps from (the engine's own).
    void SetClock(const TimeState* clock) { clock_ = clock; }

    RoutineRef Start(Behaviour* host, std::string_view name, Routine routine);
    void Stop(RoutineRef ref);
    void StopNamed(Behaviour* host, std::string_view name);
    void StopAll(Behaviour* host);
    bool IsRunning(RoutineRef ref) const;
    int CountOn(const Behaviour* host) const;
    // Debug: "<name> waiting <kind>".
    std::string Describe(RoutineRef ref) const;

    // Awaiters register here.
    void WaitFor(std::uint32_t slot, Wait kind, float seconds = 0);
    // The two waits of every frame, without the general path.
    void WaitNextFrame(std::uint32_t slot) { Enqueue(frameQueue_, slot, Wait::Frame, clock_->frameCount); }
    void WaitNextFixedStep(std::uint32_t slot) { Enqueue(fixedQueue_, slot, Wait::FixedStep, clock_->fixedStepCount); }
    void WaitFixedSteps(std::uint32_t slot, std::int64_t steps) {
        WaitNextFixedStep(slot);
        Sleep(fixedQueue_.back(), clock_->fixedStepCount + steps);
    }
    void WaitFrames(std::uint32_t slot, std::int64_t frames) {
        WaitNextFrame(slot);
        Sleep(frameQueue_.back(), clock_->frameCount + frames);
    }
    // A routine in FixedSteps or Frames resumes at the next fixed step or routine phase after
    // all, in the place its wait holds among those waiters; nothing for one waiting otherwise
    // or ended.
    void CutShort(RoutineRef ref);
    bool WaitForRoutine(std::uint32_t slot, RoutineRef target);
    bool StartChild(std::uint32_t parentSlot, Routine::Handle child);
    void Finished(std::uint32_t slot);
    void Failed(std::uint32_t slot);

    // Delayed calls of a behaviour, in scaled game time.
    void Invoke(Behaviour* host, std::string_view name, float delay, std::function<void()> call);
    void CancelInvoke(Behaviour* host, std::string_view name);
    void CancelAllInvokes(Behaviour* host);
    bool IsInvoking(const Behaviour* host, std::string_view name) const;

    // Frame loop entry points.
    void RunFixedStepWaiters(std::int64_t stepIndex);
    void RunRoutinePhase(std::int64_t frameIndex, std::int64_t timeUs);

private:
    // One cache line each: the queues' passes read a slot per waiter, from all over the field.
    // The name, read only when stopping by name or reporting, lives apart (names_).
    struct alignas(64) Slot {
        Routine::Handle handle;
        Behaviour* host = nullptr;
        std::int64_t wakeStep = 0;  // FixedSteps, Frames: the first step or frame it may resume in
        std::int64_t readyStep = 0;  // Frames, fixed steps: the first pass after the wait began
        std::uint32_t generation = 1;
        Wait wait = Wait::None;
        bool used = false, running = false, stopRequested = false, finished = false;
        std::uint32_t hostPrev = kNoRoutineSlot, hostNext = kNoRoutineSlot;
        std::uint32_t waiterHead = kNoRoutineSlot;   // routines waiting for this one
        std::uint32_t nextWaiter = kNoRoutineSlot;   // link in the waited routine's list
        std::uint32_t waitingOn = kNoRoutineSlot;
    };
    struct Waiter {
        std::uint32_t slot, generation;
        // Seconds: the due time (µs). Frames, fixed steps: the first frame or step it may resume
        // in, as its slot said when last read; until then a pass keeps the waiter without reading
        // its slot (a line from anywhere in the field, per sleeper per pass), unless the slot was
        // disturbed since.
        std::int64_t stamp;
    };
    struct Delayed {
        Behaviour* host;
        std::string name;
        std::int64_t dueUs;
        std::function<void()> call;
        bool live;
    };

    std::uint32_t AllocSlot();
    void Resume(std::uint32_t slot);
    void Destroy(std::uint32_t slot);
    void WakeWaiters(std::uint32_t slot, bool now);
    void UnlinkFromTarget(std::uint32_t slot);
    void Queue(std::vector<Waiter>& queue, std::uint32_t slot, std::int64_t stamp);
    void Enqueue(std::vector<Waiter>& queue, std::uint32_t slot, Wait kind, std::int64_t stamp) {
        Slot& s = slots_[slot];
        s.wait = kind;
        s.readyStep = stamp + 1;
        queue.push_back({slot, s.generation, stamp + 1});
    }
    void Sleep(Waiter& w, std::int64_t wakeStep) {
        slots_[w.slot].wakeStep = wakeStep;
        w.stamp = std::max(w.stamp, wakeStep);
    }
    // Cut short or stopped: its waiter must read the slot at the next pass.
    void Disturb(std::uint32_t slot) { disturbed_[slot] = 1; }
    bool Asleep(const Waiter& w, std::int64_t now) const { return now < w.stamp && !disturbed_[w.slot]; }
    template <Wait kind>
    void RunStepQueue(std::vector<Waiter>& queue, std::int64_t now);
    bool Valid(const Waiter& w, Wait kind) const;
    // i: the waiter of scratch_ about to be looked at; now: the step or frame of the pass.
    void PrefetchAhead(std::size_t i, std::int64_t now) const;

    std::vector<Slot> slots_;
    std::vector<std::string> names_;  // by slot
    std::vector<std::uint8_t> disturbed_;  // by slot; a byte each, so the passes' reads stay in cache
    std::vector<std::uint32_t> freeSlots_;
    std::vector<Waiter> frameQueue_, timedQueue_, fixedQueue_, scratch_;
    std::vector<Delayed> delayed_;
    bool inDelayedPass_ = false;
    const TimeState* clock_ = nullptr;
    RoutineScheduler* previous_;
    static inline RoutineScheduler* current_ = nullptr;
};
