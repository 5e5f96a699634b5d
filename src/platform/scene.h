// The scene: the list of root objects. Everything in it lives until the run ends or Destroy.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SceneObject;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    SceneObject* Create(std::string name);
    SceneObject* Find(std::string_view path) const;  // "Root/Child/Leaf"
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    int CountObjects() const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* Adopt(std::unique_ptr<SceneObject> root);
    std::unique_ptr<SceneObject> Release(SceneObject* root);
    void Clear();

    std::vector<std::unique_ptr<SceneObject>> roots_;
};
