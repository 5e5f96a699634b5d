// Templates of the area strike skills. The grenade and the ray carry their collector as a hidden
// child; the bombardment only names its egg, which the object pool lends for every drop. The
// collectors' volumes are as large as the damage reach, so every enemy in reach is gathered, and
// they are untagged, so characters never take them for one of their own.
#include "data/ContentData.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"
#include "skills/GrenadeCol_Script.h"
#include "skills/Grenade_Script.h"
#include "skills/MassiveBombard_Script.h"
#include "skills/PurifyingLayCol_Script.h"
#include "skills/PurifyingLay_Script.h"
#include "skills/SkillPoolTemplates.h"
#include "skills/SkillTemplates.h"

namespace {

constexpr int kSkillObjectOrder = 1000;  // over every fighter, as effects are
constexpr Vector2 kGrenadeSize{0.6f, 0.6f};
constexpr Vector2 kRaySize{1.4f, 9.0f};    // a shaft from above the screen down to the ground

SpriteRenderer* AddPicture(SceneObject* o, const char* sprite, Vector2 size, Vector2 pivot) {
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->pivot = pivot;
    r->sortingOrder = kSkillObjectOrder;
    return r;
}

Skill_Parent* BuildGrenade(SceneObject* root, const SkillTemplate_Data& data) {
    Grenade_Script* s = root->AddComponent<Grenade_Script>();
    s->firePivotY = data.Param("firePivotY");
    s->throwPower = data.Param("throwPower");
    s->throwHeight = data.Param("throwHeight");
    s->throwTime = data.Param("throwTime");
    s->bombRange = data.Param("bombRange");
    SceneObject* grenade = root->CreateChild("Grenade");
    grenade->SetActive(false);
    SphereTrigger* volume = grenade->AddComponent<SphereTrigger>();
    volume->radius = s->bombRange;
    AddPicture(grenade, "skill_grenade_obj", kGrenadeSize, {0.5f, 0.5f});  // spins about its middle
    GrenadeCol_Script* c = grenade->AddComponent<GrenadeCol_Script>();
    c->sphereCol = volume;
    c->rotateSpeed = data.Param("rotateSpeed");
    c->effectData_Bomb.effectObj = FindPooledTemplate_Func(data.Object("effectBomb"));
    c->sfxArr_Bomb = data.sfxArr_Bomb;
    s->grenadeObj = grenade;
    s->grenadeColClass = c;
    return s;
}

Skill_Parent* BuildMassiveBombard(SceneObject* root, const SkillTemplate_Data& data) {
    MassiveBombard_Script* s = root->AddComponent<MassiveBombard_Script>();
    s->spawnPosY = data.Param("spawnPosY");
    s->fallingPosX = data.Param("fallingPosX");
    s->dropInterval = data.Param("dropInterval");
    s->spawnPosX_Left = data.Param("spawnPosX_Left");
    s->spawnPosX_Right = data.Param("spawnPosX_Right");
    s->fallingTime = data.Param("fallingTime");
    s->bombTime = data.Param("bombTime");
    s->bombRange = data.Param("bombRange");
    s->eggBombObj = FindPooledTemplate_Func(data.Object("eggBombObj"));
    return s;
}

Skill_Parent* BuildPurifyingLay(SceneObject* root, const SkillTemplate_Data& data) {
    PurifyingLay_Script* s = root->AddComponent<PurifyingLay_Script>();
    s->layStartPosX = data.Param("layStartPosX");
    s->layMoveDistance = data.Param("layMoveDistance");
    s->layRange = data.Param("layRange");
    s->layTime = data.Param("layTime");
    s->layInterval = data.Param("layInterval");
    SceneObject* ray = root->CreateChild("Ray");
    ray->SetActive(false);
    SphereTrigger* volume = ray->AddComponent<SphereTrigger>();
    volume->radius = s->layRange;
    SpriteRenderer* beam = AddPicture(ray->CreateChild("Image"), "skill_ray_beam", kRaySize, {0.5f, 0.f});
    beam->color = {1, 1, 1, 0.85f};
    PurifyingLayCol_Script* c = ray->AddComponent<PurifyingLayCol_Script>();
    c->sphereCol = volume;
    s->layColClass = c;
    return s;
}

}  // namespace

void RegisterAreaSkillTemplates(SkillTemplateRegistry& registry) {
    registry.Register("Grenade_Script", BuildGrenade);
    registry.Register("MassiveBombard_Script", BuildMassiveBombard);
    registry.Register("PurifyingLay_Script", BuildPurifyingLay);
}
