/*
 * Collects named builders, runs them kind by kind into inactive scene objects and hands the
 * results to the object pool. Registration, building and lookup are separate steps: entries gather
 * first, BuildAll turns them into objects, and Find and Templates then see only what has been
 * built. InstallGameTemplates ties these together in a hook on the pool, which fills the pool's
 * lists when it runs.
 */
#include "scene/TemplateRegistry.h"

#include <memory>

#include "characters/ObjectPool_Manager.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "scene/CharacterTemplates.h"
#include "scene/HeroTemplate.h"
#include "scene/ProjectileTemplates.h"
#include "scene/SkillPoolTemplates.h"

void TemplateRegistry::Register(TemplateKind kind, std::string name, Builder builder) {
    entries_.push_back({kind, std::move(name), std::move(builder), nullptr});
}

// Only an entry not yet built can be replaced. It keeps its place in the list, and so its turn
// among entries of its kind, but takes the new kind as well as the new builder.
void TemplateRegistry::Override(TemplateKind kind, std::string name, Builder builder) {
    for (Entry& e : entries_) {
        if (e.name != name || e.built) continue;
        e.kind = kind;
        e.builder = std::move(builder);
        return;
    }
    Register(kind, std::move(name), std::move(builder));
}

void TemplateRegistry::BuildAll(SceneObject* holder) {
    holder->SetActive(false);
    // The outer loop sets the order by kind, whatever the order of registration: a unit registered
    // before its shell is still built after it, and its builder can find the shell through the
    // registry passed in.
    for (TemplateKind kind : {TemplateKind::Effect, TemplateKind::Shell, TemplateKind::Unit, TemplateKind::Monster,
                              TemplateKind::Hero}) {
        for (Entry& e : entries_) {
            if (e.kind != kind || e.built || !e.builder) continue;
            e.built = e.builder(holder, *this);
            // A builder that returns null leaves its entry unbuilt, so Find skips it and a later
            // BuildAll tries it again.
            if (!e.built) continue;
            // The entry's name replaces whatever the builder called the root, so the object's name
            // and the name used by Find agree.
            e.built->SetName(e.name);
            e.built->SetActive(false);  // a template never runs
            built_[static_cast<std::size_t>(kind)].push_back(e.built);
        }
    }
}

SceneObject* TemplateRegistry::Find(std::string_view name) const {
    for (const Entry& e : entries_)
        if (e.built && e.name == name) return e.built;
    return nullptr;
}

const std::vector<SceneObject*>& TemplateRegistry::Templates(TemplateKind kind) const {
    return built_[static_cast<std::size_t>(kind)];
}

// Forgets the pointers only; the scene objects themselves are not destroyed here.
void TemplateRegistry::Clear() {
    entries_.clear();
    for (auto& v : built_) v.clear();
}

void RegisterGameTemplates(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators) {
    RegisterProjectileTemplates(registry, db);
    RegisterSkillPoolTemplates(registry, db);  // the eggs of the bombardment, on their shells
    RegisterCharacterTemplates(registry, db, animators);
    RegisterHeroTemplate(registry, db, animators);
}

void InstallGameTemplates(ObjectPool_Manager& pool, const AnimatorLibrary& animators,
                          std::function<void(const TemplateRegistry&)> onBuilt) {
    // Shared ownership keeps the registry alive inside the hook after this function returns, and
    // lets the hook be copied as std::function requires.
    auto registry = std::make_shared<TemplateRegistry>();
    const AnimatorLibrary* library = &animators;
    pool.loadTemplates = [registry, library, onBuilt = std::move(onBuilt)](ObjectPool_Manager& p) {
        if (!DataBase_Manager::Instance) return;
        // Without this, a second run of the hook would register each template again beside the old
        // entry.
        registry->Clear();
        RegisterGameTemplates(*registry, *DataBase_Manager::Instance, library);
        SceneObject* holder = Engine::Current().scene().Create("Templates");
        registry->BuildAll(holder);
        p.effectObjArr = registry->Templates(TemplateKind::Effect);
        p.shellObjArr = registry->Templates(TemplateKind::Shell);
        p.unitDataObjArr = registry->Templates(TemplateKind::Unit);
        p.monsterDataObjArr = registry->Templates(TemplateKind::Monster);
        if (onBuilt) onBuilt(*registry);
    };
}
