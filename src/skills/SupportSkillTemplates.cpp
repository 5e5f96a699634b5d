// Templates of the hero support skills. Each collector sits inactive under its skill until a use
// shows it; its volume is untagged, so characters never take it for one of their own.
#include "data/ContentData.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"
#include "skills/BloodThirst_Script.h"
#include "skills/HealPack_Script.h"
#include "skills/OverDrive_Script.h"
#include "skills/SkillTemplates.h"

namespace {

constexpr int kEffectSortingOrder = 30000;  // in front of every character

// The picture is a child of the collector, so it shows and hides with it. Its size is the caller's
// and does not follow the trigger's radius.
void AddEffectPicture(SceneObject* parent, const char* sprite, Color color, Vector2 size) {
    SceneObject* o = parent->CreateChild("Effect");
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->color = color;
    r->size = size;
    r->sortingOrder = kEffectSortingOrder;
}

// Builds root, then HealObj, then HealPackCol, with the trigger, the collector script and the
// picture together on the innermost object. Only that one is switched off; HealObj itself stays
// active.
Skill_Parent* BuildHealPack(SceneObject* root, const SkillTemplate_Data& data) {
    HealPack_Script* s = root->AddComponent<HealPack_Script>();
    // The parameter is a float and the cast drops its fraction, so 3.9 would give 3 heals.
    s->healCount = static_cast<std::int32_t>(data.Param("healCount"));
    s->healInterval = data.Param("healInterval");
    s->healRange = data.Param("healRange");
    SceneObject* healObj = root->CreateChild("HealObj");
    SceneObject* col = healObj->CreateChild("HealPackCol");
    col->SetActive(false);
    SphereTrigger* volume = col->AddComponent<SphereTrigger>();
    // The radius is taken from healRange once, here; setting healRange later does not resize the
    // trigger by itself.
    volume->radius = s->healRange;
    HealPackCol_Script* c = col->AddComponent<HealPackCol_Script>();
    c->sphereCol = volume;
    AddEffectPicture(col, "fx_magic", {0.55f, 1.0f, 0.6f, 0.9f}, {1.6f, 1.6f});
    s->healObj = healObj;
    s->healpackColClass = c;
    return s;
}

// One level flatter than the heal pack: HasteObj carries the trigger and the collector itself, so
// it is the object that starts inactive.
Skill_Parent* BuildBloodThirst(SceneObject* root, const SkillTemplate_Data& data) {
    BloodThirst_Script* s = root->AddComponent<BloodThirst_Script>();
    s->hasteRange = data.Param("hasteRange");
    s->hasteTime = data.Param("hasteTime");
    // Has to be created before any other child of root to keep its place as child 0.
    SceneObject* hasteObj = root->CreateChild("HasteObj");  // the first child
    hasteObj->SetActive(false);
    SphereTrigger* volume = hasteObj->AddComponent<SphereTrigger>();
    volume->radius = s->hasteRange;
    BloodThirstCol_Script* c = hasteObj->AddComponent<BloodThirstCol_Script>();
    c->sphereCol = volume;
    AddEffectPicture(hasteObj, "fx_fire", {1.0f, 0.35f, 0.3f, 0.9f}, {1.6f, 1.6f});
    s->hasteObj = hasteObj;
    s->bloodThirstColClass = c;
    return s;
}

// Needs no collector or picture, so the template is the behaviour alone.
Skill_Parent* BuildOverDrive(SceneObject* root, const SkillTemplate_Data& data) {
    OverDrive_Script* s = root->AddComponent<OverDrive_Script>();
    s->overdriveTime = data.Param("overdriveTime");
    return s;
}

}  // namespace

// Makes the file's builders reachable; they sit in an unnamed namespace, so a new one has to be
// registered here to be found.
void RegisterSupportSkillTemplates(SkillTemplateRegistry& registry) {
    registry.Register("HealPack_Script", BuildHealPack);
    registry.Register("BloodThirst_Script", BuildBloodThirst);
    registry.Register("OverDrive_Script", BuildOverDrive);
}
