#include "scene/ProjectileTemplates.h"

#include <cstdlib>
#include <fstream>

#include "characters/EffectReturn_Script.h"
#include "characters/Shell_Script.h"
#include "data/DataBase_Manager.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"

namespace {

constexpr float kPixelsPerUnit = 160;       // a 256-pixel fighter is 1.6 units tall
constexpr int kEffectSortingOrder = 1000;   // effects show over every fighter and shell
constexpr Vector2 kEffectFallback{0.8f, 0.8f};
constexpr Vector2 kShellFallback{0.3f, 0.3f};
constexpr float kBodyMiddle = 0.7f;         // over the ground point: the middle of a 1.6-unit fighter

void SetSlot(CharEffectData& slot, const std::string& name, const TemplateRegistry& built, Transform* at) {
    slot.effectObj = name.empty() ? nullptr : built.Find(name);
    slot.effectTrf = at;
}

// The number in `name="..."` inside the opening <svg ...> tag, or 0.
float SvgAttribute(const std::string& head, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return 0;
    return std::strtof(head.c_str() + at + key.size(), nullptr);
}

}  // namespace

Vector2 SpriteWorldSize(const std::string& contentDir, const std::string& sprite, Vector2 fallback) {
    if (contentDir.empty() || sprite.empty()) return fallback;
    std::ifstream in(contentDir + "/sprites/" + sprite + ".svg");
    if (!in) return fallback;
    std::string head;
    std::getline(in, head, '>');  // the opening tag carries the size
    const float w = SvgAttribute(head, "width"), h = SvgAttribute(head, "height");
    if (!(w > 0) || !(h > 0) || w > 4096 || h > 4096) return fallback;  // the sprite loader refuses those
    return {w / kPixelsPerUnit, h / kPixelsPerUnit};
}

void RegisterProjectileTemplates(TemplateRegistry& registry, const DataBase_Manager& db) {
    const std::string contentDir = db.content().contentDir;
    for (const EffectTemplate_Data& e : db.effectObjArr()) {
        const EffectTemplate_Data* data = &e;  // the catalogue's copy lives for the run
        registry.Register(TemplateKind::Effect, e.name, [data, contentDir](SceneObject* parent, const TemplateRegistry&) {
            SceneObject* root = parent->CreateChild(data->name);
            root->transform().SetLocalScale({data->scale, data->scale, data->scale});
            SpriteRenderer* picture = root->AddComponent<SpriteRenderer>();
            picture->sprite = data->sprite;
            picture->size = SpriteWorldSize(contentDir, data->sprite, kEffectFallback);
            picture->pivot = {0.5f, 0.5f};  // centred on the point it is shown at
            picture->sortingOrder = kEffectSortingOrder;
            root->AddComponent<EffectReturn_Script>()->returnTime = data->returnTime;
            return root;
        });
    }
    for (const ShellTemplate_Data& s : db.shellObjArr()) {
        const ShellTemplate_Data* data = &s;
        registry.Register(TemplateKind::Shell, s.name, [data, contentDir](SceneObject* parent, const TemplateRegistry& built) {
            SceneObject* root = parent->CreateChild(data->name);  // never tagged "Character"
            SphereTrigger* volume = root->AddComponent<SphereTrigger>();
            volume->radius = data->triggerRadius;
            SpriteRenderer* picture = nullptr;
            if (!data->sprite.empty()) {
                picture = root->AddComponent<SpriteRenderer>();
                picture->sprite = data->sprite;
                picture->size = SpriteWorldSize(contentDir, data->sprite, kShellFallback);
                picture->pivot = {0.5f, 0.5f};
            }
            Shell_Script* shell = root->AddComponent<Shell_Script>();
            shell->sphereCol = volume;
            shell->thisRend = picture;
            // A shell flies to the ground point under its target; the burst of a strike shows at
            // the middle of the body it struck, a landing's on the ground where it lands.
            SceneObject* burst = root->CreateChild("Burst");
            burst->transform().SetLocalPosition({0, kBodyMiddle, 0});
            SetSlot(shell->effectData_ContactTarget, data->effectData_ContactTarget, built, &burst->transform());
            SetSlot(shell->effectData_ArriveTarget, data->effectData_ArriveTarget, built, &root->transform());
            SetSlot(shell->effectData_Deactive, data->effectData_Deactive, built, &root->transform());
            shell->sfxArr_Fire = data->sfxArr_Fire;
            shell->sfxArr_Bomb = data->sfxArr_Bomb;
            return root;
        });
    }
}
