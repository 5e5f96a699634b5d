#include "platform/routine_scheduler.h"

#include <cmath>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefetch.h"
#include "platform/scene_object.h"

RoutineScheduler::RoutineScheduler() : previous_(current_) {
    current_ = this;
    slots_.reserve(256);
    names_.reserve(256);
    disturbed_.reserve(256);
    frameQueue_.reserve(256);
    timedQueue_.reserve(256);
    fixedQueue_.reserve(256);
    scratch_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].used && !slots_[i].running) slots_[i].handle.destroy();
    if (current_ == this) current_ = previous_;
}

std::uint32_t RoutineScheduler::AllocSlot() {
    if (!freeSlots_.empty()) {
        std::uint32_t s = freeSlots_.back();
        freeSlots_.pop_back();
        return s;
    }
    slots_.emplace_back();
    // Every slot may be free at once: the free list's room grows with the slots' (in the frame of
    // a new peak of routines), never in a later frame when many end together.
    if (freeSlots_.capacity() < slots_.capacity()) freeSlots_.reserve(slots_.capacity());
    disturbed_.push_back(0);
    names_.emplace_back().reserve(40);  // routine names ("AllyDamageBackTime_Cor") fit without reallocating
    return static_cast<std::uint32_t>(slots_.size() - 1);
}

RoutineRef RoutineScheduler::Start(Behaviour* host, std::string_view name, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    std::uint32_t id = AllocSlot();
    Slot& s = slots_[id];
    s.handle = h;
    s.host = host;
    names_[id].assign(name.data(), name.size());
    s.used = true;
    s.running = s.stopRequested = s.finished = false;
    s.wait = Wait::None;
    s.waiterHead = s.nextWaiter = s.waitingOn = kNoRoutineSlot;
    h.promise().slot = id;
    // Append to the host's list so that stopping by name walks them in start order.
    s.hostPrev = s.hostNext = kNoRoutineSlot;
    if (host->routineHead_ == kNoRoutineSlot) {
        host->routineHead_ = id;
    } else {
        std::uint32_t last = host->routineHead_;
        while (slots_[last].hostNext != kNoRoutineSlot) last = slots_[last].hostNext;
        slots_[last].hostNext = id;
        s.hostPrev = last;
    }
    RoutineRef ref(id, s.generation);
    Resume(id);
    return ref;
}

void RoutineScheduler::Resume(std::uint32_t id) {
    slots_[id].wait = Wait::None;
    slots_[id].wakeStep = 0;
    slots_[id].running = true;
    slots_[id].handle.resume();
    Slot& s = slots_[id];  // the vector may have grown meanwhile
    s.running = false;
    if (s.finished || s.stopRequested) Destroy(id);
}

void RoutineScheduler::UnlinkFromTarget(std::uint32_t id) {
    Slot& s = slots_[id];
    if (s.waitingOn == kNoRoutineSlot) return;
    std::uint32_t* link = &slots_[s.waitingOn].waiterHead;
    while (*link != kNoRoutineSlot && *link != id) link = &slots_[*link].nextWaiter;
    if (*link == id) *link = s.nextWaiter;
    s.waitingOn = s.nextWaiter = kNoRoutineSlot;
}

void RoutineScheduler::WakeWaiters(std::uint32_t id, bool now) {
    std::uint32_t w = slots_[id].waiterHead;
    slots_[id].waiterHead = kNoRoutineSlot;
    while (w != kNoRoutineSlot) {
        std::uint32_t next = slots_[w].nextWaiter;
        slots_[w].nextWaiter = slots_[w].waitingOn = kNoRoutineSlot;
        if (now)
            Resume(w);
        else
            WaitFor(w, Wait::Frame);
        w = next;
    }
}

void RoutineScheduler::Destroy(std::uint32_t id) {
    Slot& s = slots_[id];
    if (!s.used) return;
    if (s.running) {
        s.stopRequested = true;  // destroyed when it next suspends
        return;
    }
    UnlinkFromTarget(id);
    Behaviour* host = s.host;
    if (s.hostPrev != kNoRoutineSlot)
        slots_[s.hostPrev].hostNext = s.hostNext;
    else if (host && host->routineHead_ == id)
        host->routineHead_ = s.hostNext;
    if (s.hostNext != kNoRoutineSlot) slots_[s.hostNext].hostPrev = s.hostPrev;
    bool endedNormally = s.finished;
    Routine::Handle h = s.handle;
    s.used = false;
    s.handle = {};
    s.host = nullptr;
    ++s.generation;  // stale queue entries and refs now miss
    Disturb(id);     // and a sleeping one is dropped at the next pass
    h.destroy();
    // A routine that ended wakes its waiters at once (done in Finished); a stopped one lets them
    // go on at the next frame.
    if (!endedNormally) WakeWaiters(id, false);
    freeSlots_.push_back(id);
}

void RoutineScheduler::Finished(std::uint32_t id) {
    Slot& s = slots_[id];
    s.finished = true;
    WakeWaiters(id, true);
}

void RoutineScheduler::Failed(std::uint32_t id) {
    std::string what = "?";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    LogError("Routine '" + names_[id] + "' stopped by an exception: " + what);
}

void RoutineScheduler::Stop(RoutineRef ref) {
    if (IsRunning(ref)) Destroy(ref.slot());
}

void RoutineScheduler::StopNamed(Behaviour* host, std::string_view name) {
    if (name.empty()) return;
    std::uint32_t id = host->routineHead_;
    while (id != kNoRoutineSlot) {
        std::uint32_t next = slots_[id].hostNext;
        if (names_[id] == name && !slots_[id].finished) Destroy(id);
        id = next;
    }
}

void RoutineScheduler::StopAll(Behaviour* host) {
    std::uint32_t id = host->routineHead_;
    while (id != kNoRoutineSlot) {
        std::uint32_t next = slots_[id].hostNext;
        if (!slots_[id].finished) Destroy(id);
        id = next;
    }
}

bool RoutineScheduler::IsRunning(RoutineRef ref) const {
    if (ref.slot() >= slots_.size()) return false;
    const Slot& s = slots_[ref.slot()];
    return s.used && s.generation == ref.generation() && !s.finished && !s.stopRequested;
}

int RoutineScheduler::CountOn(const Behaviour* host) const {
    int n = 0;
    for (std::uint32_t id = host->routineHead_; id != kNoRoutineSlot; id = slots_[id].hostNext)
        if (!slots_[id].finished && !slots_[id].stopRequested) ++n;
    return n;
}

std::string RoutineScheduler::Describe(RoutineRef ref) const {
    if (!IsRunning(ref)) return "(ended)";
    const Slot& s = slots_[ref.slot()];
    const std::string& name = names_[ref.slot()];
    static const char* kinds[] = {"nothing", "seconds", "next frame", "next fixed step", "a routine"};
    return (name.empty() ? std::string("(unnamed)") : name) + " waiting " + kinds[static_cast<int>(s.wait)];
}

void RoutineScheduler::Queue(std::vector<Waiter>& queue, std::uint32_t slot, std::int64_t stamp) {
    queue.push_back({slot, slots_[slot].generation, stamp});
}

void RoutineScheduler::WaitFor(std::uint32_t id, Wait kind, float seconds) {
    const TimeState& t = *clock_;
    if (kind == Wait::Seconds && !(seconds > 0)) kind = Wait::Frame;
    slots_[id].wait = kind;
    switch (kind) {
    case Wait::Seconds:
        Queue(timedQueue_, id, t.timeUs + std::llround(static_cast<double>(seconds) * 1e6));
        break;
    case Wait::Frame: Enqueue(frameQueue_, id, kind, t.frameCount); break;
    case Wait::FixedStep: Enqueue(fixedQueue_, id, kind, t.fixedStepCount); break;
    default: break;
    }
}

void RoutineScheduler::CutShort(RoutineRef ref) {
    if (!IsRunning(ref)) return;
    Slot& s = slots_[ref.slot()];
    if (s.wait == Wait::FixedStep || s.wait == Wait::Frame) {
        s.wakeStep = 0;
        Disturb(ref.slot());
    }
}

bool RoutineScheduler::WaitForRoutine(std::uint32_t id, RoutineRef target) {
    if (!IsRunning(target)) return false;
    Slot& s = slots_[id];
    s.wait = Wait::Routine;
    s.waitingOn = target.slot();
    s.nextWaiter = kNoRoutineSlot;
    // Append, so that waiters resume in the order they began waiting.
    std::uint32_t* link = &slots_[target.slot()].waiterHead;
    while (*link != kNoRoutineSlot) link = &slots_[*link].nextWaiter;
    *link = id;
    return true;
}

bool RoutineScheduler::StartChild(std::uint32_t parent, Routine::Handle child) {
    Behaviour* host = slots_[parent].host;
    RoutineRef ref = Start(host, {}, Routine(child));
    return WaitForRoutine(parent, ref);
}

// Routines lie wherever they were started: a waiter's slot, then the frame and the host of a
// routine that will resume (not of one resting on), then the host's transform, are asked for a
// few waiters before it is looked at, one hop a stage (see prefetch.h). Only reads.
void RoutineScheduler::PrefetchAhead(std::size_t i, std::int64_t now) const {
    // Only for waiters the pass will read: a sleeper's slot stays where it is.
    constexpr std::size_t kAhead = 3;
    const std::size_t n = scratch_.size();
    auto awake = [&](std::size_t j) -> const Slot* {
        return j < n && !Asleep(scratch_[j], now) ? &slots_[scratch_[j].slot] : nullptr;
    };
    if (const Slot* s = awake(i + 3 * kAhead)) Prefetch(s);
    if (const Slot* s = awake(i + 2 * kAhead)) {
        if (s->used && s->wakeStep <= now) {
            Prefetch(static_cast<const char*>(s->handle.address()));
            Prefetch(s->host);
        }
    }
    if (const Slot* s = awake(i + kAhead)) {
        if (s->used && !s->stopRequested && s->wakeStep <= now && s->host)
            if (const SceneObject* o = s->host->gameObject()) Prefetch(&o->transform());
    }
}

bool RoutineScheduler::Valid(const Waiter& w, Wait kind) const {
    const Slot& s = slots_[w.slot];
    return s.used && s.generation == w.generation && s.wait == kind && !s.stopRequested;
}

// A sleeper keeps its place in the queue, so cutting its wait short resumes it where a routine
// waiting step by step would have run.
template <RoutineScheduler::Wait kind>
void RoutineScheduler::RunStepQueue(std::vector<Waiter>& queue, std::int64_t now) {
    scratch_.clear();
    scratch_.swap(queue);
    for (std::size_t i = 0, n = scratch_.size(); i < n; ++i) {
        PrefetchAhead(i, now);
        Waiter w = scratch_[i];
        if (Asleep(w, now)) {
            queue.push_back(w);
            continue;
        }
        if (!Valid(w, kind)) continue;
        disturbed_[w.slot] = 0;
        const Slot& s = slots_[w.slot];
        w.stamp = std::max(s.readyStep, s.wakeStep);
        if (now >= w.stamp)
            Resume(w.slot);
        else
            queue.push_back(w);
    }
    scratch_.clear();
}

void RoutineScheduler::RunFixedStepWaiters(std::int64_t stepIndex) {
    RunStepQueue<Wait::FixedStep>(fixedQueue_, stepIndex);
}

void RoutineScheduler::RunRoutinePhase(std::int64_t frameIndex, std::int64_t timeUs) {
    // Next-frame waiters from earlier frames. New waits land in the live queue for later.
    RunStepQueue<Wait::Frame>(frameQueue_, frameIndex);
    // Timed waits that are due, in the order they began; those not due keep their place ahead
    // of waits issued during this pass.
    scratch_.clear();
    scratch_.swap(timedQueue_);
    std::size_t keep = 0;
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Waiter w = scratch_[i];
        if (!Valid(w, Wait::Seconds)) continue;
        if (timeUs >= w.stamp) {
            Resume(w.slot);
        } else {
            scratch_[keep++] = w;
        }
    }
    scratch_.resize(keep);
    scratch_.insert(scratch_.end(), timedQueue_.begin(), timedQueue_.end());
    timedQueue_.swap(scratch_);
    scratch_.clear();

    // Delayed calls that are due.
    inDelayedPass_ = true;
    for (std::size_t i = 0; i < delayed_.size(); ++i) {
        if (!delayed_[i].live || timeUs < delayed_[i].dueUs) continue;
        delayed_[i].live = false;
        std::function<void()> call = std::move(delayed_[i].call);
        call();
    }
    inDelayedPass_ = false;
    std::erase_if(delayed_, [](const Delayed& d) { return !d.live; });
}

void RoutineScheduler::Invoke(Behaviour* host, std::string_view name, float delay, std::function<void()> call) {
    std::int64_t due = Engine::Current().time().timeUs + std::llround(static_cast<double>(delay > 0 ? delay : 0) * 1e6);
    delayed_.push_back({host, std::string(name), due, std::move(call), true});
}

void RoutineScheduler::CancelInvoke(Behaviour* host, std::string_view name) {
    for (Delayed& d : delayed_)
        if (d.host == host && d.name == name) d.live = false;
    if (!inDelayedPass_) std::erase_if(delayed_, [](const Delayed& d) { return !d.live; });
}

void RoutineScheduler::CancelAllInvokes(Behaviour* host) {
    for (Delayed& d : delayed_)
        if (d.host == host) d.live = false;
    if (!inDelayedPass_) std::erase_if(delayed_, [](const Delayed& d) { return !d.live; });
}

bool RoutineScheduler::IsInvoking(const Behaviour* host, std::string_view name) const {
    for (const Delayed& d : delayed_)
        if (d.live && d.host == host && d.name == name) return true;
    return false;
}
