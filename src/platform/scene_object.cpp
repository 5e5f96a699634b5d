/*
 * Computes world figures from local ones, runs behaviour hooks as objects turn active or inactive,
 * and moves, copies and deletes branches. Placing a tree links it to its new owner first and then
 * calls RefreshActive, which walks down the branch, so hooks see the object in its place. Moving a
 * transform drops the figures kept in its branch, and the next read computes them again. Changes
 * to child lists bump the shared hierarchyChanges_, which tells holders of old lookups to ask
 * again.
 */
#include "platform/scene_object.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"

namespace {
std::uint32_t g_nextId = 1;
}

// ---- Transform ----

void Transform::DropKept() {
    // Clearing kept_ is enough to invalidate: the old values stay in their fields but are not read
    // until a new figure is stored and its bit set.
    kept_ = 0;
    ++changes_;
    owner_->TellWatches(false);
    // With no mark here nothing below keeps a figure, so the walk skips whole branches that nobody
    // has read.
    if (!keptBelow_) return;
    keptBelow_ = false;
    for (const auto& c : owner_->children_) {
        Transform& t = c->transform_;
        if (t.keptBelow_) {
            t.DropKept();
        } else {  // a leaf of the keeping: the same drop without the call
            t.kept_ = 0;
            ++t.changes_;
            c->TellWatches(false);
        }
    }
}

// The climb stops at the first marked ancestor, because a marked transform has marks on everything
// above it. Setting kept_ without this climb would let a later move of a parent leave a stale
// figure here.
void Transform::Kept(std::uint8_t which) const {
    kept_ |= which;
    for (SceneObject* p = owner_->parent(); p && !p->transform_.keptBelow_; p = p->parent()) p->transform_.keptBelow_ = true;
}

Quaternion Transform::rotation() const {
    if (kept_ & kRotationKept) return worldRotation_;
    // Unturned levels add nothing; most of the scene is unturned.
    Quaternion q = unturned_ ? Quaternion::Identity() : Quaternion::Euler(localEuler_);
    // Each ancestor is multiplied on the left, so the result is root * ... * parent * own.
    // Swapping the factors would apply the turns in the wrong order.
    for (SceneObject* p = owner_->parent(); p; p = p->parent())
        if (!p->transform().unturned_) q = Quaternion::Euler(p->transform().localEuler_) * q;
    worldRotation_ = q;
    Kept(kRotationKept);
    return q;
}

// Multiplies the local scales axis by axis and takes no account of rotation: own x scale 2 under a
// parent with 3 gives 6.
Vector3 Transform::MakeScale() const {
    Vector3 s = localScale_;
    for (SceneObject* p = owner_->parent(); p; p = p->parent()) s = Vector3::Scale(s, p->transform().localScale_);
    worldScale_ = s;
    Kept(kScaleKept);
    return s;
}

// At each level the point is scaled, then rotated, then shifted, and the result is a point in the
// parent's space. With no turns, x = 1 at scale 2 and position 5 becomes 7; a parent with scale 3
// and position 1 makes it 22.
Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->owner_->parent() ? &t->owner_->parent()->transform() : nullptr) {
        Vector3 scaled = Vector3::Scale(t->localScale_, p);
        // Most of the scene is never turned: skip the rotation maths there.
        p = t->localPosition_ + (t->unturned_ ? scaled : Quaternion::Euler(t->localEuler_).Rotate(scaled));
    }
    return p;
}

// The local position is already a point in the parent's space, so the climb starts at the parent.
// This transform's own rotation and scale do not move it.
Vector3 Transform::MakePosition() const {
    SceneObject* parent = owner_->parent();
    worldPosition_ = parent ? parent->transform().TransformPoint(localPosition_) : localPosition_;
    Kept(kPositionKept);
    return worldPosition_;
}

void Transform::SetPosition(Vector3 world) {
    SceneObject* parent = owner_->parent();
    if (!parent) {
        SetLocalPosition(world);
        return;
    }
    // Undoes the parent's shift, rotation and scale in the reverse order of TransformPoint. For an
    // unturned parent at x = 10 with scale 2, world x = 14 gives 4, then local x = 2.
    const Transform& pt = parent->transform();
    Vector3 rel = world - pt.position();
    Quaternion inv = pt.rotation();
    // Negating x, y and z gives the conjugate, which is the inverse for a unit quaternion.
    inv.x = -inv.x;
    inv.y = -inv.y;
    inv.z = -inv.z;
    rel = inv.Rotate(rel);
    Vector3 s = pt.lossyScale();
    // An axis the parent scales to zero cannot be undone, so its local value becomes 0 instead of
    // a division by zero.
    SetLocalPosition({s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0});
}

void Transform::SetEulerAngles(Vector3 world) {
    SceneObject* parent = owner_->parent();
    if (!parent) {
        SetLocalEulerAngles(world);
        return;
    }
    Quaternion inv = parent->transform().rotation();
    inv.x = -inv.x;
    inv.y = -inv.y;
    inv.z = -inv.z;
    // World rotation is parent * local, so the parent's inverse on the left leaves the local part.
    SetLocalEulerAngles((inv * Quaternion::Euler(world)).ToEuler());
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : id_(g_nextId++), transform_(this), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    ++hierarchyChanges_;  // a later object may take this one's address
    // Children first; behaviours stop their routines and delayed calls as they go.
    while (!children_.empty()) children_.pop_back();
    while (!behaviours_.empty()) {
        // Cleared before each removal, since a behaviour's teardown may call GetComponent and keep
        // a pointer to one that is about to go.
        lookupType_ = nullptr;
        behaviours_.pop_back();
    }
}

// On an inactive object the behaviour is only stored; its Awake waits until RefreshActive turns
// the object on.
void SceneObject::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* b = behaviour.get();
    b->object_ = this;
    behaviours_.push_back(std::move(behaviour));
    lookupType_ = nullptr;  // a component that was missing may be here now
    if (activeInHierarchy_) ActivateBehaviour(b);
}

// Awake runs once in a behaviour's life, OnEnable each time it goes live. The flags are set before
// the hooks, so a hook that leads back here does not start the same step twice.
void SceneObject::ActivateBehaviour(Behaviour* b) {
    if (!b->awoken_) {
        b->awoken_ = true;
        b->Awake();
        // Awake may have switched the object off, in which case the behaviour must not be
        // registered or enabled.
        if (!activeInHierarchy_) return;
    }
    if (b->enabled_ && !b->live_) {
        b->live_ = true;
        Engine::Current().Register(b);
        b->OnEnable();
    }
}

void SceneObject::DeactivateBehaviour(Behaviour* b) {
    if (b->live_) {
        b->live_ = false;
        Engine::Current().Unregister(b);
        b->OnDisable();
    }
    // Runs even for a behaviour that was not live, so routines started while it was disabled stop
    // too.
    Engine::Current().routines().StopAll(b);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged state ends the walk, as the children's state depends on this one. A child with
    // activeSelf_ false stays off when its parent turns on, and its branch is left alone.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: a hook may add behaviours or children.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        if (activeInHierarchy_ != now) return;  // a hook flipped us back
        if (now)
            ActivateBehaviour(behaviours_[i].get());
        else
            DeactivateBehaviour(behaviours_[i].get());
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(activeInHierarchy_);
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root has no parent to ask, so inScene_ stands in: a tree not yet adopted by the scene
    // stays inactive whatever activeSelf_ says.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : inScene_;
    RefreshActive(parentActive);
}

SceneObject* SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(std::move(name));
    SceneObject* raw = child.get();
    raw->parent_ = this;
    raw->inScene_ = inScene_;
    children_.push_back(std::move(child));
    ++hierarchyChanges_;
    raw->RefreshActive(activeInHierarchy_);
    return raw;
}

// Hands ownership to the caller, who must hold the result while still using the object. It does
// not touch the active state or kept figures; SetParent brings both up to date after placing the
// object again.
std::unique_ptr<SceneObject> SceneObject::DetachFromParent() {
    ++hierarchyChanges_;
    if (!parent_) return Engine::Current().scene().Release(this);
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    std::unique_ptr<SceneObject> out = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return out;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    // Refusing itself and its own descendants keeps the tree free of cycles, which would make the
    // climbs up the parent chain endless.
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    // Read before detaching, while the old parent chain can still give the world position.
    Vector3 world = transform_.position();
    std::unique_ptr<SceneObject> self = DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        ++hierarchyChanges_;
        RefreshActive(parent->activeInHierarchy_);
    } else {
        Engine::Current().scene().Adopt(std::move(self));
    }
    // Figures kept under the old parent are wrong under the new one. DropKept is called directly,
    // so the change count rises and this object's watches are told even if nothing was kept.
    transform_.DropKept();
    // Only the position is held in the world; local rotation and scale stay as they were and now
    // combine with the new parent's.
    if (worldPositionStays) transform_.SetPosition(world);
}

int SceneObject::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = Engine::Current().scene().roots();
        for (std::size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    const auto& sib = parent_->children_;
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = GetSiblingIndex();
    // The index is the place after the move. In A, B, C, moving A to 2 first leaves B, C, then
    // inserts at the end: B, C, A. An index of 9 clamps to 2 and -5 to 0.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    std::unique_ptr<SceneObject> self = std::move(sib[static_cast<std::size_t>(from)]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(self));
    ++hierarchyChanges_;
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(parent_ ? parent_->childCount() - 1 : 0); }

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Takes the first child matching each part and does not go back to try a later one of the same
// name. An empty path gives the object itself.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* at = this;
    while (at && !path.empty()) {
        std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
    // The climb starts at the object itself, so an object counts as its own descendant; SetParent
    // relies on the same climb.
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::CollectBehaviours(std::vector<Behaviour*>& out) const {
    for (const auto& b : behaviours_) out.push_back(b.get());
    for (const auto& c : children_) c->CollectBehaviours(out);
}

// Builds a detached, inactive copy without running hooks: behaviours go straight into the list,
// not through Attach. The copy has its own id and starts with no watches. The map pairs each
// original object, transform and behaviour with its copy for RemapReferences.
std::unique_ptr<SceneObject> SceneObject::CloneTree(CloneMap& map) const {
    auto copy = std::make_unique<SceneObject>(name_);
    copy->tag_ = tag_;
    copy->activeSelf_ = activeSelf_;
    copy->transform_.localPosition_ = transform_.localPosition_;
    copy->transform_.localEuler_ = transform_.localEuler_;
    copy->transform_.unturned_ = transform_.unturned_;
    copy->transform_.localScale_ = transform_.localScale_;
    map.Add(this, copy.get());
    map.Add(&transform_, &copy->transform_);
    for (const auto& b : behaviours_) {
        std::unique_ptr<Behaviour> c = b->Clone();
        c->object_ = copy.get();
        map.Add(b.get(), c.get());
        copy->behaviours_.push_back(std::move(c));
    }
    for (const auto& child : children_) {
        std::unique_ptr<SceneObject> cc = child->CloneTree(map);
        cc->parent_ = copy.get();
        copy->children_.push_back(std::move(cc));
    }
    return copy;
}

SceneObject* SceneObject::Instantiate(SceneObject* parent) const {
    CloneMap map;
    std::unique_ptr<SceneObject> copy = CloneTree(map);
    std::vector<Behaviour*> all;
    copy->CollectBehaviours(all);
    // Waits until the whole tree is copied, since a behaviour may refer to a part cloned after it,
    // and comes before activation, so Awake already sees references into the copy.
    for (Behaviour* b : all) b->RemapReferences(map);
    SceneObject* raw = copy.get();
    ++hierarchyChanges_;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
        raw->RefreshActive(parent->activeInHierarchy_);
    } else {
        Engine::Current().scene().Adopt(std::move(copy));
    }
    return raw;
}

void SceneObject::AddWatch(ObjectWatch* watch) {
    for (ObjectWatch* w = watches_; w; w = w->nextWatch_)
        if (w == watch) return;
    // The link is stored in the watch itself, so adding allocates nothing, but a watch can be in
    // only one object's list at a time.
    watch->nextWatch_ = watches_;
    watches_ = watch;
}

void SceneObject::RemoveWatch(ObjectWatch* watch) {
    // Walks the links rather than the watches, so removing the first needs no special case. A
    // watch not in the list changes nothing.
    for (ObjectWatch** at = &watches_; *at; at = &(*at)->nextWatch_)
        if (*at == watch) {
            *at = watch->nextWatch_;
            watch->nextWatch_ = nullptr;
            return;
        }
}

void SceneObject::Destroy() {
    if (destroyPending_) return;
    // The flag keeps the object from being queued twice when Destroy is called again before the
    // queue is handled.
    destroyPending_ = true;
    Engine::Current().QueueDestroy(this);
}
