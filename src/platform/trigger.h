// Trigger volumes: overlap events between volumes, computed once per fixed step by a sweep
// along x, so the cost grows with the number of volumes and their overlaps, not with its square.
// Events go to every behaviour on the volume's object (enabled or not, whatever the tags: the
// receiver filters), exits before enters, each ordered by (receiver object id, other object id).
// A volume that is disabled, or whose object goes inactive or back to the pool, raises the exits
// it owes once, at that moment, and starts afresh when it comes back. Spheres meet spheres (3D
// distance); 2D volumes (circles and boxes on x-y) meet 2D volumes. Touching includes contact:
// distance <= sum of radii, boxes sharing an edge. Volumes of one object never meet each other,
// nor do volumes of one team (a side's fighters, who only look for the other side).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/shared_room.h"

class TriggerSystem;

class TriggerVolume : public Behaviour {
public:
    bool UsesFrameHooks() const override { return false; }
    enum class Shape : std::uint8_t { Sphere, Circle2D, Box2D };

    Shape shape = Shape::Sphere;
    Vector3 center{};       // local offset, scaled by the lossy scale (not rotated)
    float radius = 0.5f;    // scaled by the largest |axis| of the lossy scale (x and y for a circle)
    Vector2 size{1, 1};     // box, axis-aligned, scaled by the lossy scale
    // A 2D volume on a canvas widget: placed at the widget's pivot in canvas pixels and scaled
    // by the widget's own and its parents' scales, so widgets that are dragged meet each other.
    bool canvasSpace = false;
    // Volumes with the same team other than 0 never meet; 0 meets every volume.
    std::uint8_t team = 0;

    ~TriggerVolume() override;

    bool Is2D() const { return shape != Shape::Sphere; }
    // Volumes this object has been told it touches (enter delivered, exit not yet), in no order.
    const std::vector<TriggerVolume*>& touching() const { return touching_; }

    // Membership of the system follows these hooks, so volumes cannot override them.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // A volume (a pooled character's copy too) gets its room for partners when it is made, the
    // room every volume has, not in battle.
    TriggerVolume() { JoinPartnerRoom(); }
    TriggerVolume(const TriggerVolume& o)
        : Behaviour(o), shape(o.shape), center(o.center), radius(o.radius), size(o.size), canvasSpace(o.canvasSpace),
          team(o.team) {
        JoinPartnerRoom();
    }

private:
    friend class TriggerSystem;
    void JoinPartnerRoom();
    // Each pair told is written on both sides with where the other side wrote it, so a volume
    // leaving play unlinks each of its partners at once, however many it has.
    struct Told {
        TriggerVolume* volume;  // whose touching_ holds this one
        std::uint32_t at;       // where
    };
    std::vector<TriggerVolume*> touching_;
    std::vector<std::uint32_t> touchingAt_;  // where touching_[i]'s toldAbout_ holds this one
    std::vector<Told> toldAbout_;
    SharedRoom<TriggerVolume*>::Ticket touchingTicket_;
    SharedRoom<std::uint32_t>::Ticket touchingAtTicket_;
    SharedRoom<Told>::Ticket toldAboutTicket_;
    TriggerSystem* system_ = nullptr;
    int systemIndex_ = -1;  // slot in the system while enabled and active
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
    TriggerSystem();
    ~TriggerSystem() override;
    TriggerSystem(const TriggerSystem&) = delete;
    TriggerSystem& operator=(const TriggerSystem&) = delete;

    static TriggerSystem& Of(Engine& engine);
    void PhysicsStep() override;
    // Volumes under the root leave play with their exits; they come back with their next OnEnable
    // (the pool hiding and drawing the object again).
    void OnObjectRetired(SceneObject* root) override;

    int volumeCount() const;  // enabled volumes on active objects

private:
    friend class TriggerVolume;
    void Add(TriggerVolume* v);
    void Remove(TriggerVolume* v);  // raises the exits it owes
    // Destroyed without being disabled first (the run ends): no events, references dropped.
    void Forget(TriggerVolume* v);

    struct State;
    std::unique_ptr<State> state_;
};
