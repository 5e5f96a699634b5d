// A behaviour is attached to one scene object and gets the lifecycle hooks of the frame loop.
// It hosts routines and delayed calls; deactivating its object stops its routines (delayed
// calls survive, as the game expects). Copying a template copies every behaviour through
// Clone(); references into the copied tree are rewired by RemapReferences.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "platform/routine.h"

class SceneObject;
class Transform;
class TriggerVolume;

// Source object/behaviour -> its copy, filled while a template is cloned.
class CloneMap {
public:
    void Add(const void* source, void* copy) { map_[source] = copy; }
    // A pointer into the copied tree becomes the copy's; anything outside stays as it is.
    template <class T>
    void Remap(T*& pointer) const {
        if (!pointer) return;
        auto it = map_.find(static_cast<const void*>(pointer));
        if (it != map_.end()) pointer = static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const void*, void*> map_;
};

class Behaviour {
public:
    virtual ~Behaviour();
    Behaviour& operator=(const Behaviour&) = delete;

    SceneObject* gameObject() const { return object_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks. Awake runs once when the object is first active; Start once before the
    // first Update.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    // Another volume began or stopped touching a trigger volume on this object (fixed step).
    virtual void OnTriggerEnter(TriggerVolume* /*other*/) {}
    virtual void OnTriggerExit(TriggerVolume* /*other*/) {}
    // An event of an animation clip playing on this object's animator.
    virtual void OnAnimationEvent(std::string_view /*eventName*/) {}

    // Routines. Starting one on an inactive object logs an error and runs nothing.
    RoutineRef StartRoutine(Routine routine);
    RoutineRef StartRoutine(std::string_view name, Routine routine);
    void StopRoutine(std::string_view name);  // every routine started under that name
    void StopRoutine(RoutineRef routine);
    void StopAllRoutines();

    // Named delayed calls in scaled game time.
    void Invoke(std::string_view name, float delay, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // False for components that only hold data (sprites, widgets, volumes): the frame loop then
    // leaves them out of its Update, FixedUpdate and LateUpdate passes.
    virtual bool UsesFrameHooks() const { return true; }
    // Which of Start, FixedUpdate, Update and LateUpdate this type overrides; the frame loop
    // calls a hook only on behaviours that have it. Cloneable<T> works it out from T.
    enum FrameHook : unsigned { kStartHook = 1, kFixedUpdateHook = 2, kUpdateHook = 4, kLateUpdateHook = 8 };
    static constexpr unsigned kAllFrameHooks = 15;
    virtual unsigned FrameHooks() const { return kAllFrameHooks; }

    virtual std::unique_ptr<Behaviour> Clone() const = 0;
    virtual void RemapReferences(const CloneMap&) {}

protected:
    Behaviour() = default;
    // Copies the authored fields only; a copy starts with no routines and no owner.
    Behaviour(const Behaviour& other) : enabled_(other.enabled_) {}

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;       // enabled in an active object: OnEnable delivered, OnDisable owed
    bool registered_ = false;  // in the engine's hook lists (registryIndex_ says where)
    unsigned hooks_ = 0;       // FrameHooks() as registered
    std::uint64_t registrySerial_ = 0;  // registration order: the order hooks and Start run in
    int registryIndex_[5] = {-1, -1, -1, -1, -1};  // slot per hook list; the last: waiting for Start
    std::uint32_t routineHead_ = kNoRoutineSlot;
};

// True when T still has Behaviour's own (empty) hook: &T::Update then names Behaviour::Update.
// A hook T declares, or one it hides or makes private, reads as overridden, which is the safe side.
#define COOPRAID_KEEPS_BASE_HOOK(Hook)                                                        \
    template <class T>                                                                        \
    inline constexpr bool kKeepsBase##Hook = requires {                                       \
        requires std::is_same_v<decltype(&T::Hook), void (Behaviour::*)()>;                   \
    };
COOPRAID_KEEPS_BASE_HOOK(Start)
COOPRAID_KEEPS_BASE_HOOK(FixedUpdate)
COOPRAID_KEEPS_BASE_HOOK(Update)
COOPRAID_KEEPS_BASE_HOOK(LateUpdate)
#undef COOPRAID_KEEPS_BASE_HOOK

template <class T>
constexpr unsigned FrameHooksOf() {
    return (kKeepsBaseStart<T> ? 0u : Behaviour::kStartHook) |
           (kKeepsBaseFixedUpdate<T> ? 0u : Behaviour::kFixedUpdateHook) |
           (kKeepsBaseUpdate<T> ? 0u : Behaviour::kUpdateHook) |
           (kKeepsBaseLateUpdate<T> ? 0u : Behaviour::kLateUpdateHook);
}

// Gives a behaviour type its Clone(): `class Foo_Script : public Cloneable<Foo_Script> {...}`,
// or `Cloneable<Unit_Script, Character_Script>` below an abstract base.
template <class T, class Base = Behaviour>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
    unsigned FrameHooks() const override { return FrameHooksOf<T>(); }
};
