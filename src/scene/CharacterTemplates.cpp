/*
 * Turns authored unit and monster records into template objects. RegisterCharacterTemplates hands
 * the registry one builder closure per record; when that closure runs, BuildCharacterTemplate
 * creates the root, BuildCharacterBody hangs the picture, shadow and bar under it, DressForSide
 * restyles them for the side, and the figures and child pointers then go into Unit_Script. Shell
 * and effect names are looked up in the registry given to the closure, so those templates must be
 * findable by then. The closures keep raw pointers into the database's lists and tuning, which
 * therefore must outlive them and stay at the same address.
 */
#include "scene/CharacterTemplates.h"

#include "characters/Monster_Script.h"
#include "data/ContentData.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"

namespace {

// 256 pixels over 1.6 units makes 160 pixels to a unit. BuildCharacterBody takes half of this
// height, 0.8, for the point where bursts show.
constexpr Vector2 kBodySize{1.6f, 1.6f};    // a 256-pixel picture
constexpr Vector2 kShadowSize{1.0f, 0.375f};
// CalcHP assumes this width; the height reads on a phone held sideways.
constexpr Vector2 kGaugeSize{0.7f, 0.27f};
// The bar is 0.27 tall and centred on this height, so its lower edge lies at 1.665, just clear of
// a picture that reaches at most 1.6 above the feet.
constexpr float kBarAboveFeet = 1.8f;
// Multiplies the shadow's size, so 1.0 by 0.375 becomes 1.15 by 0.75. The record's shadow scale
// sits on the transform and still applies on top of that.
constexpr Vector2 kMarkerGrowth{1.15f, 2.0f};

SpriteRenderer* AddSprite(SceneObject* parent, const char* name, const std::string& sprite, Vector2 size) {
    SceneObject* o = parent->CreateChild(name);
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    return r;
}

}  // namespace

// A null renderer is simply left out. Call this once per shadow: the size is multiplied in place,
// so a second call would widen 1.15 to 1.3225. With no marker named for the side, the plain shadow
// keeps its size and its dark tint.
void DressForSide(SpriteRenderer* shadow, SpriteRenderer* barBG, SpriteRenderer* gauge, bool enemy, const Tuning_Data& look) {
    if (shadow) {
        const std::string& marker = enemy ? look.enemyMarkerSprite : look.allyMarkerSprite;
        if (!marker.empty()) {
            shadow->sprite = marker;
            shadow->color = Color::White();  // the marker carries its own shadow's darkness
            // Taller than a bare shadow, so that its rim still reads where the kind's shadow
            // scale flattens it to a sliver.
            shadow->size = {shadow->size.x * kMarkerGrowth.x, shadow->size.y * kMarkerGrowth.y};
        }
    }
    // The background is set for both sides, whatever the builder chose before. The gauge is
    // touched for enemies only, so an ally's keeps the colour it came with.
    if (barBG) barBG->sprite = enemy ? "hp_bg_enemy" : "hp_bg";
    if (gauge && enemy) gauge->color = look.enemyBarColor;
}

// The flash is a child of the image and so moves with it. Sprite, size and pivot rule are copied
// at this moment, so set them on the image before calling.
void AddHitFlash(SpriteRenderer* image) {
    SpriteRenderer* flash = AddSprite(image->gameObject(), "Flash", image->sprite, image->size);
    flash->pivotOnOpaque = image->pivotOnOpaque;
    flash->SetEnabled(false);  // the battle screen shows it for a moment on a hit
}

namespace {

// An empty name leaves the slot without an effect but still records the place.
void SetSlot(CharEffectData& slot, const std::string& name, const TemplateRegistry& built, Transform* at) {
    slot.effectObj = name.empty() ? nullptr : built.Find(name);
    slot.effectTrf = at;
}

// Gives null, and so an Animator without a controller, when there is no library or it names no
// controller for this kind and id.
std::shared_ptr<const AnimatorController> ControllerFor(const AnimatorLibrary* animators, bool isMonster, std::int32_t id,
                                                        const UnitTemplate_Data& data) {
    if (!animators) return nullptr;
    std::string_view name = animators->ControllerNameForKind(isMonster ? "monsters" : "units", id);
    if (name.empty()) return nullptr;
    // A controller fitted to the record's attack clip length and hit time comes first. If none can
    // be had, the unfitted one under the same name is used, so the character still animates.
    auto fitted = animators->Controller(name, data.attackClipLength, data.attackHitTime);
    return fitted ? fitted : animators->Controller(name);
}

}  // namespace

CharacterBody BuildCharacterBody(SceneObject* root, const std::string& sprite, Vector2 imageSize, float imageY,
                                 Vector2 shadowScale, float barY) {
    // The struct only points at objects that belong to the tree under `root`; destroying that tree
    // leaves these pointers dangling.
    CharacterBody b{};
    b.pivot = root->CreateChild("Pivot");
    b.image = AddSprite(b.pivot, "Image", sprite, imageSize);
    b.image->transform().SetLocalPosition({0, imageY, 0});
    b.image->pivotOnOpaque = true;  // the drawing's feet, not its empty margin, meet the ground
    // Comes after pivotOnOpaque is set, because the flash copies that setting as it is made.
    AddHitFlash(b.image);
    b.shadow = AddSprite(b.pivot, "Shadow", "shadow", kShadowSize);
    b.shadow->pivot = {0.5f, 0.5f};  // centred on the ground point the feet stand on
    b.shadow->transform().SetLocalScale({shadowScale.x, shadowScale.y, 1});
    b.shadow->color = {0, 0, 0, 0.35f};
    // Hits and deaths burst at the middle of the body, not at the feet.
    b.body = b.pivot->CreateChild("Body");
    b.body->transform().SetLocalPosition({0, imageSize.y * 0.5f, 0});
    b.hpGroup = b.pivot->CreateChild("HP_Group");
    b.hpGroup->transform().SetLocalPosition({0, barY, 0});
    // The group carries the factor, so gauge and background stretch together: 0.7 * 1.3 = 0.91
    // wide on the field.
    b.hpGroup->transform().SetLocalScale({1.3f, 1, 1});  // wider than the 0.7 the redraw works in
    b.gauge = AddSprite(b.hpGroup, "Gauge", "hp_gauge", kGaugeSize);
    b.gauge->pivot = {0.5f, 0.5f};
    b.gauge->color = {0.9f, 0.15f, 0.15f, 1};  // allies turn it blue
    b.bg = AddSprite(b.hpGroup, "BG", "hp_bg", kGaugeSize);
    b.bg->pivot = {0.5f, 0.5f};
    return b;
}

SceneObject* BuildCharacterTemplate(SceneObject* parent, const UnitTemplate_Data& d, std::int32_t id, bool isMonster,
                                    const TemplateRegistry& built, const AnimatorLibrary* animators, const Tuning_Data& look) {
    SceneObject* root = parent->CreateChild(d.templateName);
    root->SetTag("Character");
    SphereTrigger* volume = root->AddComponent<SphereTrigger>();
    volume->radius = d.triggerRadius;
    Animator* animator = root->AddComponent<Animator>();
    animator->controller = ControllerFor(animators, isMonster, id, d);

    // The authored image height is the picture's centre over the feet; the picture now stands on
    // its feet, so only the bar and the bursts need a height.
    CharacterBody body = BuildCharacterBody(root, d.unitSprite, kBodySize, 0, d.shadowSize, kBarAboveFeet);
    DressForSide(body.shadow, body.bg, body.gauge, isMonster, look);
    SceneObject* pivot = body.pivot;
    SpriteRenderer* image = body.image;
    SpriteRenderer* shadow = body.shadow;
    SceneObject* hpGroup = body.hpGroup;
    SpriteRenderer* gauge = body.gauge;
    SpriteRenderer* bg = body.bg;
    // Hangs from the root and not from "Pivot", so moving or scaling "Pivot" leaves the shell's
    // starting point alone.
    SceneObject* shellPivot = root->CreateChild("ShellPivot");
    shellPivot->transform().SetLocalPosition({d.shellPivot.x, d.shellPivot.y, 0});

    Unit_Script* u = root->AddComponent<Unit_Script>();
    if (isMonster) root->AddComponent<Monster_Script>();

    u->unitID = id;
    u->charNameArr = TextsRef(&d.charNameArr);
    u->charDescArr = TextsRef(&d.charDescArr);
    u->charGrade = d.charGrade;
    u->charGradeIncrease = d.charGradeIncrease;
    u->sphereCol = volume;
    u->animator = animator;

    // One assignment through the returned reference fills the shared figures. It stays ahead of
    // the single fields below, so that it cannot overwrite them.
    u->figures() = d;
    u->healthPoint_Recent = d.healthPoint_Max;
    u->groupType = isMonster ? GroupType::Enemy : GroupType::Ally;
    u->unlockLevel = d.unlockLevel;
    // The authored numbers are kept a second time beside the working figures: a record with 100
    // health starts with both healthPoint_Recent and init_healthPoint at 100.
    u->init_healthPoint = d.healthPoint_Max;
    u->init_attackValue = d.attackValue;
    u->init_criticalPercent = d.criticalPercent;
    u->init_spawnInterval = d.spawnInterval;
    u->init_spawnNum_Limit = static_cast<float>(d.spawnNum_Limit);

    u->isContactAttackTiming = d.isContactAttackTiming;
    u->pluralRange = d.pluralRange;
    u->shellObj = d.shellObj.empty() ? nullptr : built.Find(d.shellObj);
    u->shellPivotTrf = &shellPivot->transform();
    // isHave is set apart from the numbers, which go to Init_Func even when it is false.
    u->knockBackData.isHave = d.knockBackData.isHave;
    u->knockBackData.Init_Func(d.knockBackData.power, d.knockBackData.height, d.knockBackData.time,
                               d.knockBackData.slam_flag, nullptr);

    u->unitRend = image;
    u->unitRendPos_Init = image->transform().localPosition();
    u->shadowRend = shadow;
    u->hpRend = gauge;
    u->hpRendBG = bg;
    u->hpRend_Group = &hpGroup->transform();
    u->hpTrf = &gauge->transform();
    u->hpTrfBG = &bg->transform();
    u->unitSprite = d.unitSprite;
    // Zero counts as "not authored": an axis of 0 with an image height of 0.8 gives 0.8, while an
    // axis of 0.5 wins over that height.
    u->imagePivotAxisY = d.imagePivotAxisY != 0 ? d.imagePivotAxisY : d.imageLocalY;
    u->shadowSize = d.shadowSize;

    // Each effect is tied to its place: the ground point for the start of an attack, the shell's
    // start for the attack animation, the middle of the body for damage and death.
    SetSlot(u->effectData_AttackStart, d.effectData_AttackStart, built, &pivot->transform());
    SetSlot(u->effectData_AttackAniOn, d.effectData_AttackAniOn, built, &shellPivot->transform());
    SetSlot(u->effectData_Die, d.effectData_Die, built, &body.body->transform());
    SetSlot(u->effectData_Damage, d.effectData_Damage, built, &body.body->transform());
    u->sfxArr_Fire = d.sfxArr_Fire;
    u->sfxArr_Hitted = d.sfxArr_Hitted;

    u->monsterType = d.monsterType;
    // A record without a card picture shows its body picture on the card.
    u->cardSprite = d.cardSprite.empty() ? d.unitSprite : d.cardSprite;
    u->cardPortraitPos = d.cardPortraitPos;
    u->cardImageSize = d.cardImageSize;
    u->feedImagePos = d.feedImagePos;
    u->feedImageSize = d.feedImageSize;
    u->NeedCommonFood1 = d.NeedCommonFood1;
    u->NeedCommonFood2 = d.NeedCommonFood2;
    u->NeedRareFood = d.NeedRareFood;
    u->NeedLegendFood = d.NeedLegendFood;
    return root;
}

void RegisterCharacterTemplates(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators) {
    const Tuning_Data* look = &db.content().tuning;  // the catalogue's copy lives for the run
    auto add = [&](const std::vector<UnitTemplate_Data>& list, TemplateKind kind, bool isMonster) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const UnitTemplate_Data* data = &list[i];
            // The id is the position in its own list, so unit 0 and monster 0 share an id and only
            // the kind tells them apart. Reordering a list changes the ids.
            const auto id = static_cast<std::int32_t>(i);
            registry.Register(kind, data->templateName,
                              [data, id, isMonster, animators, look](SceneObject* parent, const TemplateRegistry& built) {
                                  // The closure captures by value, since the loop's locals are
                                  // gone once registration ends; `data` still points into the
                                  // list, which must not be resized afterwards.
                                  return BuildCharacterTemplate(parent, *data, id, isMonster, built, animators, *look);
                              });
        }
    };
    add(db.unitDataObjArr(), TemplateKind::Unit, false);
    add(db.monsterDataObjArr(), TemplateKind::Monster, true);
}
