// Trigger volumes: overlap events between volumes, computed once per fixed step by a sweep
// along x, so the cost grows with the number of volumes and their overlaps, not with its square.
// Events go to every behaviour on the volume's object, exits before enters, in a fixed order
// (by object id). A volume that is disabled, or whose object goes inactive or back to the pool,
// raises the exits it owes once, at that moment. Spheres meet spheres (3D distance); 2D volumes
// (circles and boxes on x-y) meet 2D volumes.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/math.h"

class TriggerSystem;

class TriggerVolume : public Behaviour {
public:
    enum class Shape : std::uint8_t { Sphere, Circle2D, Box2D };

    Shape shape = Shape::Sphere;
    Vector3 center{};       // local offset
    float radius = 0.5f;    // sphere and circle, scaled by the largest axis of the lossy scale
    Vector2 size{1, 1};     // box, scaled by the lossy scale

    bool Is2D() const { return shape != Shape::Sphere; }
    // Volumes touching this one now (after the last fixed step).
    const std::vector<TriggerVolume*>& touching() const { return touching_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    TriggerVolume() = default;
    TriggerVolume(const TriggerVolume& o) : Behaviour(o), shape(o.shape), center(o.center), radius(o.radius), size(o.size) {}

private:
    friend class TriggerSystem;
    std::vector<TriggerVolume*> touching_;
    int systemIndex_ = -1;
};

class SphereTrigger : public Cloneable<SphereTrigger, TriggerVolume> {
public:
    SphereTrigger() { shape = Shape::Sphere; }
};

class CircleTrigger2D : public Cloneable<CircleTrigger2D, TriggerVolume> {
public:
    CircleTrigger2D() { shape = Shape::Circle2D; }
};

class BoxTrigger2D : public Cloneable<BoxTrigger2D, TriggerVolume> {
public:
    BoxTrigger2D() { shape = Shape::Box2D; }
};

// The engine system that owns the volume list; found with Engine::FindSystem<TriggerSystem>()
// and created on first use by TriggerSystem::Of(engine).
class TriggerSystem : public EngineSystem {
public:
    static TriggerSystem& Of(Engine& engine);
    void PhysicsStep() override;
    void OnObjectRetired(SceneObject* root) override;

    int volumeCount() const;

private:
    friend class TriggerVolume;
    void Add(TriggerVolume* v);
    void Remove(TriggerVolume* v);  // raises the exits it owes
    // (implementation state lives in trigger.cpp)
    struct State;
    State* state_ = nullptr;

public:
    TriggerSystem();
    ~TriggerSystem() override;
};
