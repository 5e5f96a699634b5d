// Scene objects form trees: each parent owns its children, the scene owns the roots.
// An object is active in the hierarchy when it and all its parents are active. The pool keeps
// objects for the whole run; a generation counter tells a stale reference it sees a new life.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

class SceneObject;

// Told when an object's kept world figures are dropped (it or one above it changed) and when it
// starts a new generation: for those who keep answers that hold only while neither happens.
class ObjectWatch {
public:
    // `newLife`: a new generation began (otherwise the kept figures were dropped).
    virtual void ObjectChanged(bool newLife) = 0;

protected:
    ObjectWatch() = default;
    ObjectWatch(const ObjectWatch&) {}  // a copy watches nothing yet
    ObjectWatch& operator=(const ObjectWatch&) { return *this; }
    ~ObjectWatch() = default;

private:
    friend class SceneObject;
    ObjectWatch* nextWatch_ = nullptr;  // the object's next watch
};

// World figures (position, rotation, lossy scale) are computed up the parent chain on first read
// and kept until this transform or one above it changes, so reading them again costs nothing.
// A kept figure is the very value the chain gives, bit for bit.
class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}
    SceneObject* gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    Vector3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 e) {
        localEuler_ = e;
        // All three are zeros of either sign (the bit test is the == 0 test without branches).
        unturned_ = ((std::bit_cast<std::uint32_t>(e.x) | std::bit_cast<std::uint32_t>(e.y) |
                      std::bit_cast<std::uint32_t>(e.z)) << 1) == 0;
        Changed();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }

    // Read for every contact of every fighter each frame: the kept figure is returned in place.
    Vector3 position() const { return (kept_ & kPositionKept) ? worldPosition_ : MakePosition(); }
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vector3 world);
    Vector3 lossyScale() const { return (kept_ & kScaleKept) ? worldScale_ : MakeScale(); }
    // Point in this transform's local space -> world.
    Vector3 TransformPoint(Vector3 local) const;

    // Bumped whenever the kept world figures are dropped. Equal counts with position and lossy
    // scale kept mean neither has changed in between (the trigger sweep skips such volumes).
    std::uint32_t changeCount() const { return changes_; }
    bool keepsPositionAndScale() const { return (kept_ & (kPositionKept | kScaleKept)) == (kPositionKept | kScaleKept); }

private:
    friend class SceneObject;
    enum : std::uint8_t { kPositionKept = 1, kRotationKept = 2, kScaleKept = 4 };
    // This transform moved, turned, rescaled or changed parent: drop what it and those below keep.
    void Changed() {
        if (kept_ != 0 || keptBelow_) DropKept();
    }
    void DropKept();
    // A figure was just kept here: the transforms above learn that someone below keeps figures.
    void Kept(std::uint8_t which) const;
    Vector3 MakePosition() const;
    Vector3 MakeScale() const;

    // What a read of the position or a move touches comes first.
    SceneObject* owner_;
    mutable std::uint8_t kept_ = 0;
    // Some transform below keeps a figure; a transform with kept_ or keptBelow_ set has
    // keptBelow_ set on every transform above it.
    mutable bool keptBelow_ = false;
    bool unturned_ = true;  // localEuler_ == 0: most of the scene, which skips the rotation maths
    std::uint32_t changes_ = 0;
    mutable Vector3 worldPosition_{};
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
};

class SceneObject {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        ++hierarchyChanges_;
    }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    std::uint32_t id() const { return id_; }
    std::uint32_t generation() const { return generation_; }
    void NextGeneration() {
        ++generation_;
        TellWatches(true);
    }
    // Watches are told in no particular order; one is added once however often it is asked.
    void AddWatch(ObjectWatch* watch);
    void RemoveWatch(ObjectWatch* watch);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Hierarchy. Children keep their order; the sibling index is the position in it.
    SceneObject* parent() const { return parent_; }
    SceneObject* CreateChild(std::string name);
    void SetParent(SceneObject* parent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int index) const {
        return index < 0 || index >= childCount() ? nullptr : children_[static_cast<std::size_t>(index)].get();
    }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    SceneObject* FindChild(std::string_view name) const;  // direct children only
    SceneObject* Find(std::string_view path) const;       // "Pivot/Image"
    bool IsDescendantOf(const SceneObject* ancestor) const;
    // Bumped whenever any object anywhere gains, loses or reorders children, is renamed or is
    // deleted: an answer of FindChild or Find kept since an equal count is still the answer.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }

    // Behaviours.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        Attach(std::move(b));
        return raw;
    }
    // The answer for the type asked last is kept (behaviours are only ever added), so code that
    // asks every object of a crowd for the same component each frame pays no dynamic_cast.
    template <class T>
    T* GetComponent() const {
        if (lookupType_ == &typeid(T)) return static_cast<T*>(lookupResult_);
        T* found = nullptr;
        for (const auto& b : behaviours_)
            if ((found = dynamic_cast<T*>(b.get()))) break;
        lookupType_ = &typeid(T);
        lookupResult_ = const_cast<void*>(static_cast<const void*>(found));
        return found;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& c : children_)
            if (auto* t = c->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    // A copy of this tree with every behaviour's fields; inactive copies wait for SetActive.
    // The copy is placed under `parent` (or made a scene root when null).
    SceneObject* Instantiate(SceneObject* parent) const;

    // Removed at the end of the frame; its behaviours get OnDisable and OnDestroy.
    void Destroy();
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    void TellWatches(bool newLife) {
        for (ObjectWatch* w = watches_; w; w = w->nextWatch_) w->ObjectChanged(newLife);
    }
    void Attach(std::unique_ptr<Behaviour> behaviour);
    void RefreshActive(bool parentActive);
    void ActivateBehaviour(Behaviour* b);
    void DeactivateBehaviour(Behaviour* b);
    std::unique_ptr<SceneObject> CloneTree(CloneMap& map) const;
    void CollectBehaviours(std::vector<Behaviour*>& out) const;
    std::unique_ptr<SceneObject> DetachFromParent();

    // What every frame reads (watches told of a move, the active flags, the parent, the
    // transform) comes first; names and lists after.
    ObjectWatch* watches_ = nullptr;  // before the behaviours: theirs leave while it is still here
    std::uint32_t id_;
    std::uint32_t generation_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // becomes true once placed in the scene
    bool inScene_ = false;
    bool destroyPending_ = false;
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    std::string name_;
    std::string tag_ = "Untagged";
    static inline std::uint64_t hierarchyChanges_ = 0;
    mutable const std::type_info* lookupType_ = nullptr;  // GetComponent's last question
    mutable void* lookupResult_ = nullptr;                // and its answer (a T*)
};
