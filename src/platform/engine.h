// One engine per run (and per test): the clocks, the scene, the routines, input, the device,
// the random stream and the systems that later modules plug in (tweens, triggers, animators,
// the renderer). RunFrame is the whole frame loop; a back end calls it with the real frame time.
//
// Order inside a frame: fixed steps (FixedUpdate, physics, fixed-step waiters), input, Start and
// Update, tweens, routines (next-frame waiters, due timed waits, due delayed calls), animation,
// LateUpdate, before-render, then objects destroyed this frame are removed.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/routine_scheduler.h"
#include "platform/scene.h"
#include "platform/time.h"

class Behaviour;
class SceneObject;
class TweenManager;

// A piece of the engine with its own slot in the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PhysicsStep() {}                      // inside each fixed step, after FixedUpdate
    virtual void TweenUpdate(float /*dt*/, float /*realDt*/) {}
    virtual void AnimationUpdate(float /*dt*/) {}
    virtual void BeforeRender() {}
    // The object tree is destroyed or goes back to the pool: drop what acts on it.
    virtual void OnObjectRetired(SceneObject* /*root*/) {}
};

class Engine {
public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    TimeState& time() { return time_; }
    Scene& scene() { return scene_; }
    RoutineScheduler& routines() { return routines_; }
    Input& input() { return input_; }
    Device& device() { return device_; }
    Random& random() { return random_; }
    TweenManager& tweens() { return *tweens_; }

    // Systems are kept in the order added; the engine does not own them unless passed as unique_ptr.
    void AddSystem(EngineSystem* system);
    void AddSystem(std::unique_ptr<EngineSystem> system);
    void RemoveSystem(EngineSystem* system);
    template <class T>
    T* FindSystem() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Kills tweens and whatever else systems hold on this tree (the pool calls it on return).
    void RetireObject(SceneObject* root);

    // One frame; realDeltaUs is the measured real time since the last frame.
    void RunFrame(std::int64_t realDeltaUs);
    // Frames of a fixed length, as the headless back end runs them.
    void RunFrames(int count, std::int64_t frameUs = 16667);
    // Frames until game time has advanced by at least `seconds`.
    void RunSeconds(float seconds, std::int64_t frameUs = 16667);

private:
    friend class SceneObject;
    friend class Behaviour;
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void QueueDestroy(SceneObject* object);
    // Behaviours in registration order, one list per hook, with holes until Compact.
    enum HookList { kFixedList, kUpdateList, kLateList, kStartList, kHookLists };
    struct Registry {
        std::vector<Behaviour*> items;
        bool holes = false;
    };
    void Compact();
    void FlushDestroyed();
    void StartBehaviour(Behaviour* b);
    void ForEachStarted(HookList list, void (Behaviour::*hook)());

    TimeState time_;
    Random random_;
    Input input_;
    Device device_;
    RoutineScheduler routines_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::unique_ptr<TweenManager> tweens_;
    Registry hooks_[kHookLists];
    std::uint64_t nextRegistrySerial_ = 0;
    std::vector<SceneObject*> destroyQueue_;
    Scene scene_;  // last: its objects die first, while the rest of the engine still stands
    Engine* previous_;
};
