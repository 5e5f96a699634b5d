// The registry of template builders: template name -> builder, one entry per pooled kind. Every
// template is built once at start-up as an inactive scene object; its name is the object pool's
// key. Effects are built first, then shells, then units, monsters and the hero, so a builder can
// look up what it refers to (a unit's shell, a shell's effect) among the templates already built.
// The hero is the one template that is not pooled: the scene places a single copy of it.
#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class AnimatorLibrary;
class DataBase_Manager;
class ObjectPool_Manager;
class SceneObject;

enum class TemplateKind { Effect = 0, Shell = 1, Unit = 2, Monster = 3, Hero = 4 };

class TemplateRegistry {
public:
    // Builds the template's tree under `parent` and returns its root.
    using Builder = std::function<SceneObject*(SceneObject* parent, const TemplateRegistry& built)>;

    void Register(TemplateKind kind, std::string name, Builder builder);
    // Replaces the builder of the template of that name (registers it when there is none): a
    // template that needs a behaviour of its own beside its authored data is built by its owner.
    void Override(TemplateKind kind, std::string name, Builder builder);
    // Builds what is not built yet under `holder`, which is made inactive first.
    void BuildAll(SceneObject* holder);
    // A built template by name (the first of that name), or null.
    SceneObject* Find(std::string_view name) const;
    // Built templates of one kind, in registration order.
    const std::vector<SceneObject*>& Templates(TemplateKind kind) const;
    std::size_t size() const { return entries_.size(); }
    void Clear();

private:
    struct Entry {
        TemplateKind kind;
        std::string name;
        Builder builder;
        SceneObject* built = nullptr;
    };
    std::vector<Entry> entries_;
    std::array<std::vector<SceneObject*>, 5> built_;
};

// Every template of the game's catalogue: units and monsters (CharacterTemplates), effects and
// shells (ProjectileTemplates), the hero (HeroTemplate).
void RegisterGameTemplates(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators);

// Hands the pool its templates: when the pool starts (after the catalogue), the game's templates
// are built with `animators` (read and checked at start-up with the rest of the content; it must
// outlive the pool) under an inactive scene root "Templates" and the pool's four template lists
// are filled. `onBuilt`, if given, then sees the registry (the scene places the hero from it).
void InstallGameTemplates(ObjectPool_Manager& pool, const AnimatorLibrary& animators,
                          std::function<void(const TemplateRegistry&)> onBuilt = {});
