/*
 * Holds the root objects and walks down from them to find or count objects. Create builds an
 * object and passes it to Adopt, which takes ownership and activates it, while Release gives
 * ownership back to the caller.
 */
#include "platform/scene.h"

#include <algorithm>

#include "platform/scene_object.h"

Scene::Scene() = default;
Scene::~Scene() { Clear(); }

void Scene::Clear() {
    // Children before parents, last root first, so no behaviour outlives what it points at.
    while (!roots_.empty()) roots_.pop_back();
}

SceneObject* Scene::Create(std::string name) {
    return Adopt(std::make_unique<SceneObject>(std::move(name)));
}

// The object joins roots_ before RefreshActive runs, so hooks fired by the activation already find
// it in the scene.
SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> root) {
    SceneObject* raw = root.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    raw->inScene_ = true;
    raw->RefreshActive(true);
    return raw;
}

// Gives null when the pointer is not a root. Otherwise the caller owns the tree, and dropping the
// result deletes it.
std::unique_ptr<SceneObject> Scene::Release(SceneObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& r) { return r.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> out = std::move(*it);
    roots_.erase(it);
    return out;
}

// Roots may share a name, so a miss below one root goes on to the next. For "A/B" the head is "A"
// and substr(2) leaves "B".
SceneObject* Scene::Find(std::string_view path) const {
    std::string_view head = path.substr(0, path.find('/'));
    for (const auto& r : roots_) {
        if (r->name() != head) continue;
        if (head.size() == path.size()) return r.get();
        if (SceneObject* hit = r->Find(path.substr(head.size() + 1))) return hit;
    }
    return nullptr;
}

namespace {
// Counts the object itself plus its whole branch: a root with two children, one of which has a
// child, gives 4.
int CountTree(const SceneObject* o) {
    int n = 1;
    for (int i = 0; i < o->childCount(); ++i) n += CountTree(o->GetChild(i));
    return n;
}
}  // namespace

int Scene::CountObjects() const {
    int n = 0;
    for (const auto& r : roots_) n += CountTree(r.get());
    return n;
}
