/*
 * Gives each bombardment skill its own kind of falling object by replacing the builder of the
 * shell that the skill names. Registration only stores a lambda per skill; the egg, its trigger
 * volume and its picture come into being later, when the registry's BuildAll calls that lambda.
 */
#include "scene/SkillPoolTemplates.h"

#include "data/DataBase_Manager.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"
#include "scene/ProjectileTemplates.h"
#include "scene/TemplateRegistry.h"
#include "skills/MassiveBombardCol_Script.h"

namespace {

constexpr int kSkillObjectOrder = 1000;  // over every fighter, as effects are
constexpr Vector2 kEggFallback{0.4f, 0.4f};

const ShellTemplate_Data* FindShell(const DataBase_Manager& db, const std::string& name) {
    for (const ShellTemplate_Data& s : db.shellObjArr())
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace

void RegisterSkillPoolTemplates(TemplateRegistry& registry, const DataBase_Manager& db) {
    const std::string contentDir = db.content().contentDir;
    for (const SkillTemplate_Data& skill : db.skillDataObjArr()) {
        if (skill.behaviour != "MassiveBombard_Script") continue;
        const ShellTemplate_Data* shell = FindShell(db, skill.Object("eggBombObj"));
        if (!shell) continue;  // the catalogue's check names the missing shell
        const SkillTemplate_Data* data = &skill;  // the catalogue's copies live for the run
        // The lambda runs after this function has returned, so it holds the path by value and the
        // catalogue entries by pointer. Override takes the place of an entry already registered
        // under the shell's name and adds one if there is none.
        registry.Override(TemplateKind::Shell, shell->name, [shell, data, contentDir](SceneObject* parent,
                                                                                      const TemplateRegistry& built) {
            SceneObject* root = parent->CreateChild(shell->name);
            SphereTrigger* volume = root->AddComponent<SphereTrigger>();
            volume->radius = shell->triggerRadius;
            SceneObject* image = root->CreateChild("Image");
            SpriteRenderer* picture = image->AddComponent<SpriteRenderer>();
            picture->sprite = shell->sprite;
            picture->size = SpriteWorldSize(contentDir, shell->sprite, kEggFallback);
            picture->pivot = {0.5f, 0.5f};  // spins about its middle
            picture->sortingOrder = kSkillObjectOrder;
            MassiveBombardCol_Script* egg = root->AddComponent<MassiveBombardCol_Script>();
            egg->sphereCol = volume;
            egg->rotateSpeed = data->Param("rotateSpeed");
            // The skill's own blast effect wins; the shell's arrival effect is used only when the
            // skill names none.
            const std::string& blast =
                data->Object("effectBomb").empty() ? shell->effectData_ArriveTarget : data->Object("effectBomb");
            // The lookup can succeed because BuildAll finishes effects before shells. No name, or
            // a name that was not built, leaves the effect null.
            egg->effectData_Bomb.effectObj = blast.empty() ? nullptr : built.Find(blast);
            egg->sfxArr_Bomb = shell->sfxArr_Bomb;
            return root;
        });
    }
}
