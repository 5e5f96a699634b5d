#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/heap_pages.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(std::uint64_t seed) : random_(seed), previous_(g_engine) {
    HeapPages::Begin();
    g_engine = this;
    routines_.SetClock(&time_);
    tweens_ = std::make_unique<TweenManager>();
    AddSystem(tweens_.get());
}

Engine::~Engine() {
    // Objects go first, while routines, tweens and systems can still be told. Objects queued for
    // destruction go with the scene.
    destroyQueue_.clear();
    scene_.Clear();
    g_engine = previous_;
}

Engine& Engine::Current() { return *g_engine; }
bool Engine::HasCurrent() { return g_engine != nullptr; }

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(system.get());
    ownedSystems_.push_back(std::move(system));
}
void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

void Engine::RetireObject(SceneObject* root) {
    // By index: a system may be added while another one is being told.
    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->OnObjectRetired(root);
}

namespace {
constexpr unsigned kListHook[] = {Behaviour::kFixedUpdateHook, Behaviour::kUpdateHook, Behaviour::kLateUpdateHook};
}

// Only behaviours with a hook join its list, so a pass costs what its hooks cost; one that has
// any hook (or Start) also waits in the Start list until it has started.
void Engine::Register(Behaviour* b) {
    if (b->registered_ || !b->UsesFrameHooks()) return;
    const unsigned hooks = b->FrameHooks();
    if (hooks == 0) return;
    b->registered_ = true;
    b->hooks_ = hooks;
    b->registrySerial_ = ++nextRegistrySerial_;
    auto join = [b](Registry& r, int& index) {
        index = static_cast<int>(r.items.size());
        r.items.push_back(b);
    };
    for (int l = 0; l < kStartList; ++l)
        if (hooks & kListHook[l]) join(hooks_[l], b->registryIndex_[l]);
    if (!b->started_) join(hooks_[kStartList], b->registryIndex_[kStartList]);
}

void Engine::Unregister(Behaviour* b) {
    if (!b->registered_) return;
    b->registered_ = false;
    for (int l = 0; l < kHookLists; ++l) {
        int& index = b->registryIndex_[l];
        if (index < 0) continue;
        hooks_[l].items[static_cast<std::size_t>(index)] = nullptr;
        hooks_[l].holes = true;
        index = -1;
    }
}

void Engine::Compact() {
    for (int l = 0; l < kHookLists; ++l) {
        Registry& r = hooks_[l];
        if (!r.holes) continue;
        std::size_t w = 0;
        for (Behaviour* b : r.items) {
            if (!b) continue;
            b->registryIndex_[l] = static_cast<int>(w);
            r.items[w++] = b;
        }
        r.items.resize(w);
        r.holes = false;
    }
}

void Engine::QueueDestroy(SceneObject* object) { destroyQueue_.push_back(object); }

void Engine::FlushDestroyed() {
    // Destroying may queue more (OnDestroy of a behaviour destroying another object).
    while (!destroyQueue_.empty()) {
        SceneObject* o = destroyQueue_.back();
        destroyQueue_.pop_back();
        std::vector<Behaviour*> all;
        o->CollectBehaviours(all);
        o->activeSelf_ = false;
        o->RefreshActive(false);
        for (Behaviour* b : all) {
            b->OnDestroy();
            routines_.CancelAllInvokes(b);
        }
        RetireObject(o);
        destroyQueue_.erase(std::remove_if(destroyQueue_.begin(), destroyQueue_.end(),
                                           [o](SceneObject* q) { return q->IsDescendantOf(o); }),
                            destroyQueue_.end());
        std::unique_ptr<SceneObject> gone = o->DetachFromParent();
    }
    Compact();
}

void Engine::StartBehaviour(Behaviour* b) {
    int& index = b->registryIndex_[kStartList];
    if (index >= 0) {
        hooks_[kStartList].items[static_cast<std::size_t>(index)] = nullptr;
        hooks_[kStartList].holes = true;
        index = -1;
    }
    b->started_ = true;
    if (b->hooks_ & Behaviour::kStartHook) b->Start();
}

// One pass of a hook in registration order. Behaviours still waiting for Start are started at
// their place in that order, just before the first hook of anyone registered after them, as if
// every behaviour were walked. Behaviours that joined during this pass wait for the next one.
void Engine::ForEachStarted(HookList list, void (Behaviour::*hook)()) {
    std::vector<Behaviour*>& items = hooks_[list].items;
    std::vector<Behaviour*>& waiting = hooks_[kStartList].items;
    std::size_t w = 0;
    const std::size_t waitingCount = waiting.size();
    auto startUpTo = [&](std::uint64_t serial) {
        for (; w < waitingCount; ++w) {
            Behaviour* s = waiting[w];
            if (!s) continue;
            if (s->registrySerial_ > serial) return;
            StartBehaviour(s);
        }
    };
    for (std::size_t i = 0, n = items.size(); i < n; ++i) {
        Behaviour* b = items[i];
        if (!b) continue;
        if (w < waitingCount) {
            startUpTo(b->registrySerial_);
            if (items[i] != b) continue;  // a Start took it out of play
        }
        (b->*hook)();
    }
    startUpTo(nextRegistrySerial_);
}

void Engine::RunFrame(std::int64_t realDeltaUs) {
    TimeState& t = time_;
    ++t.frameCount;
    if (realDeltaUs < 0) realDeltaUs = 0;
    if (t.frameCount == 1) realDeltaUs = 0;  // the first frame has no past
    std::int64_t capped = std::min(realDeltaUs, TimeState::kMaxDeltaUs);
    t.frameScale = t.timeScale;
    t.deltaUs = std::llround(static_cast<double>(capped) * t.frameScale);
    t.timeUs += t.deltaUs;
    t.unscaledDeltaUs = realDeltaUs;
    t.unscaledUs += realDeltaUs;

    while (t.fixedTimeUs + TimeState::kFixedStepUs <= t.timeUs) {
        t.fixedTimeUs += TimeState::kFixedStepUs;
        ++t.fixedStepCount;
        t.inFixedStep = true;
        ForEachStarted(kFixedList, &Behaviour::FixedUpdate);
        for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->PhysicsStep();
        routines_.RunFixedStepWaiters(t.fixedStepCount);
        t.inFixedStep = false;
    }

    input_.BeginFrame();

    ForEachStarted(kUpdateList, &Behaviour::Update);

    float dt = static_cast<float>(t.deltaUs * 1e-6);
    float realDt = static_cast<float>(t.unscaledDeltaUs * 1e-6);
    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->TweenUpdate(dt, realDt);

    routines_.RunRoutinePhase(t.frameCount, t.timeUs);

    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->AnimationUpdate(dt);

    const std::vector<Behaviour*>& late = hooks_[kLateList].items;
    for (std::size_t i = 0, n = late.size(); i < n; ++i)
        if (Behaviour* b = late[i]; b && b->started_) b->LateUpdate();

    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->BeforeRender();

    FlushDestroyed();
    Compact();
    HeapPages::Follow();
}

void Engine::RunFrames(int count, std::int64_t frameUs) {
    for (int i = 0; i < count; ++i) RunFrame(frameUs);
}

void Engine::RunSeconds(float seconds, std::int64_t frameUs) {
    std::int64_t until = time_.timeUs + std::llround(static_cast<double>(seconds) * 1e6);
    while (time_.timeUs < until) {
        std::int64_t before = time_.timeUs;
        RunFrame(frameUs);
        if (time_.timeUs == before && time_.frameCount > 1) break;  // time scale 0: no progress
    }
}
