#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(std::uint64_t seed) : random_(seed), previous_(g_engine) {
    g_engine = this;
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

void Engine::Register(Behaviour* b) {
    if (b->registryIndex_ >= 0 || !b->UsesFrameHooks()) return;
    b->registryIndex_ = static_cast<int>(live_.size());
    live_.push_back(b);
}

void Engine::Unregister(Behaviour* b) {
    if (b->registryIndex_ < 0) return;
    live_[static_cast<std::size_t>(b->registryIndex_)] = nullptr;
    b->registryIndex_ = -1;
    liveHoles_ = true;
}

void Engine::Compact() {
    if (!liveHoles_) return;
    std::size_t w = 0;
    for (Behaviour* b : live_) {
        if (!b) continue;
        b->registryIndex_ = static_cast<int>(w);
        live_[w++] = b;
    }
    live_.resize(w);
    liveHoles_ = false;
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

// Behaviours that joined during this pass wait for the next one; Start runs before the first hook.
void Engine::ForEachStarted(void (Behaviour::*hook)()) {
    for (std::size_t i = 0, n = live_.size(); i < n; ++i) {
        Behaviour* b = live_[i];
        if (!b) continue;
        if (!b->started_) {
            b->started_ = true;
            b->Start();
            if (!live_[i]) continue;
        }
        (b->*hook)();
    }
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
        ForEachStarted(&Behaviour::FixedUpdate);
        for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->PhysicsStep();
        routines_.RunFixedStepWaiters(t.fixedStepCount);
        t.inFixedStep = false;
    }

    input_.BeginFrame();

    ForEachStarted(&Behaviour::Update);

    float dt = static_cast<float>(t.deltaUs * 1e-6);
    float realDt = static_cast<float>(t.unscaledDeltaUs * 1e-6);
    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->TweenUpdate(dt, realDt);

    routines_.RunRoutinePhase(t.frameCount, t.timeUs);

    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->AnimationUpdate(dt);

    for (std::size_t i = 0, n = live_.size(); i < n; ++i)
        if (Behaviour* b = live_[i]; b && b->started_) b->LateUpdate();

    for (std::size_t k = 0; k < systems_.size(); ++k) systems_[k]->BeforeRender();

    FlushDestroyed();
    Compact();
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
