/*
 * Ties a behaviour to the current engine: switching it on or off adds it to or takes it from the
 * engine's hook lists, and requests for routines and delayed calls go on to the engine's
 * scheduler. The live_ flag keeps SetEnabled from delivering OnEnable twice in a row, or OnDisable
 * without an OnEnable before it. Apart from the destructor, whatever reaches for the engine needs
 * one to be current.
 */
#include "platform/behaviour.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"

Behaviour::~Behaviour() {
    // A behaviour may be destroyed when no engine is current; there are then no lists or routines
    // to leave.
    if (!Engine::HasCurrent()) return;
    Engine& e = Engine::Current();
    e.Unregister(this);
    e.routines().StopAll(this);
    e.routines().CancelAllInvokes(this);
}

Transform& Behaviour::transform() const { return object_->transform(); }

bool Behaviour::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so on an inactive or not yet awoken object only the hooks are
    // held back.
    if (!object_ || !object_->activeInHierarchy() || !awoken_) return;
    if (enabled) {
        if (live_) return;
        // Set before OnEnable runs, so a hook that disables its own behaviour still gets its
        // OnDisable.
        live_ = true;
        Engine::Current().Register(this);
        OnEnable();
    } else if (live_) {
        // Disabling stops hooks, not routines.
        live_ = false;
        Engine::Current().Unregister(this);
        OnDisable();
    }
}

RoutineRef Behaviour::StartRoutine(Routine routine) { return StartRoutine(std::string_view{}, std::move(routine)); }

RoutineRef Behaviour::StartRoutine(std::string_view name, Routine routine) {
    if (!object_ || !object_->activeInHierarchy()) {
        LogError(std::string("Routine '") + std::string(name) + "' couldn't be started because the object '" +
                 (object_ ? object_->name() : std::string("?")) + "' is inactive");
        return {};
    }
    return Engine::Current().routines().Start(this, name, std::move(routine));
}

void Behaviour::StopRoutine(std::string_view name) { Engine::Current().routines().StopNamed(this, name); }
void Behaviour::StopRoutine(RoutineRef routine) { Engine::Current().routines().Stop(routine); }
void Behaviour::StopAllRoutines() { Engine::Current().routines().StopAll(this); }

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> call) {
    Engine::Current().routines().Invoke(this, name, delay, std::move(call));
}
void Behaviour::CancelInvoke(std::string_view name) { Engine::Current().routines().CancelInvoke(this, name); }
void Behaviour::CancelInvoke() { Engine::Current().routines().CancelAllInvokes(this); }
bool Behaviour::IsInvoking(std::string_view name) const {
    return Engine::Current().routines().IsInvoking(this, name);
}
