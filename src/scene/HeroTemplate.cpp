/*
 * Builds the hero's template and makes the hero from it. RegisterHeroTemplate stores a closure;
 * when it runs, BuildHeroTemplate lays out the picture, shadow, health bar and hidden shield bar,
 * then gives Player_Script the figures and pointers to those parts. AddHitFlash and DressForSide
 * are shared with the other fighters, while sizes, bar heights and drawing orders are set here.
 * InstantiateHero looks the template up by kHeroTemplateName and copies it, so it yields a hero
 * only once the registry can find that template.
 */
#include "scene/HeroTemplate.h"


#include "characters/Player_Script.h"
#include "data/ContentData.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"
#include "scene/CharacterTemplates.h"

namespace {

constexpr Vector2 kBodySize{1.6f, 1.6f};    // a 256-pixel picture, as the fighters
constexpr Vector2 kShadowSize{1.0f, 0.375f};
// The bar redraws assume this width; the hero's own bar is the largest on the field.
constexpr Vector2 kGaugeSize{0.7f, 0.27f};
// Makes the hero's bars 0.7 * 1.9 = 1.33 wide and 0.27 * 1.3 = 0.351 tall.
constexpr Vector3 kHeroBarScale{1.9f, 1.3f, 1};
// With a height of 0.351 around this point, the bar's lower edge is at about 1.72, above a picture
// that reaches at most 1.6.
constexpr float kBarAboveFeet = 1.9f;
// A little more than the scaled bar height of 0.351, so the shield bar stands over the health bar
// with a gap of about 0.03.
constexpr float kShieldAboveBar = 0.38f;
// The hero's own pictures keep fixed orders (the health bar's follow its height at battle entry).
constexpr int kImageOrder = 210, kShadowOrder = 200, kShieldGaugeOrder = 232, kShieldBGOrder = 231;

SpriteRenderer* AddSprite(SceneObject* parent, const char* name, const std::string& sprite, Vector2 size, int order) {
    SceneObject* o = parent->CreateChild(name);
    SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->sortingOrder = order;
    return r;
}

// A bar: "Gauge" over "BG", centred so that the redraw's shrink toward the right end works.
Transform* AddBar(SceneObject* group, Color gaugeColor, SpriteRenderer** gaugeOut, SpriteRenderer** bgOut, int gaugeOrder,
                  int bgOrder) {
    // The group's origin is the middle of the bar, so the caller places and scales the group and
    // never the two sprites.
    SpriteRenderer* gauge = AddSprite(group, "Gauge", "hp_gauge", kGaugeSize, gaugeOrder);
    gauge->pivot = {0.5f, 0.5f};
    gauge->color = gaugeColor;
    SpriteRenderer* bg = AddSprite(group, "BG", "hp_bg", kGaugeSize, bgOrder);
    bg->pivot = {0.5f, 0.5f};
    // Both outputs may be null. The shield bar needs only the returned gauge transform, while the
    // health bar takes both renderers and ignores the return value.
    if (gaugeOut) *gaugeOut = gauge;
    if (bgOut) *bgOut = bg;
    return &gauge->transform();
}

// The place is recorded even when the name is empty and no effect is set.
void SetSlot(CharEffectData& slot, const std::string& name, const TemplateRegistry& built, Transform* at) {
    slot.effectObj = name.empty() ? nullptr : built.Find(name);
    slot.effectTrf = at;
}

// There is one hero, so the name is looked up by kind without an id. No library or no name gives
// null, and the Animator then has no controller.
std::shared_ptr<const AnimatorController> HeroController(const AnimatorLibrary* animators, const HeroTemplate_Data& d) {
    if (!animators) return nullptr;
    std::string_view name = animators->ControllerNameForKind("hero");
    if (name.empty()) return nullptr;
    auto fitted = animators->Controller(name, d.attackClipLength, d.attackHitTime);
    // The fallback ignores the authored attack times but keeps the hero animated.
    return fitted ? fitted : animators->Controller(name);
}

}  // namespace

SceneObject* BuildHeroTemplate(SceneObject* parent, const HeroTemplate_Data& d, const TemplateRegistry& built,
                               const AnimatorLibrary* animators, const Tuning_Data& look) {
    SceneObject* root = parent->CreateChild(kHeroTemplateName);
    root->SetTag("Character");
    SphereTrigger* volume = root->AddComponent<SphereTrigger>();
    volume->radius = d.triggerRadius;
    Animator* animator = root->AddComponent<Animator>();
    animator->controller = HeroController(animators, d);

    SceneObject* pivot = root->CreateChild("Pivot");
    // Feet on the pivot: the authored image height is the picture's centre, already below it.
    SpriteRenderer* image = AddSprite(pivot, "Image", d.unitSprite, kBodySize, kImageOrder);
    image->pivotOnOpaque = true;
    // The flash copies size and pivot rule now, so the image must be set up before this call.
    AddHitFlash(image);
    SpriteRenderer* shadow = AddSprite(pivot, "Shadow", "shadow", kShadowSize, kShadowOrder);
    shadow->pivot = {0.5f, 0.5f};
    shadow->transform().SetLocalScale({d.shadowSize.x, d.shadowSize.y, 1});
    shadow->color = {0, 0, 0, 0.35f};
    SceneObject* bodyMiddle = pivot->CreateChild("Body");
    // Half of the 1.6 picture puts the damage effect 0.8 above the feet.
    bodyMiddle->transform().SetLocalPosition({0, kBodySize.y * 0.5f, 0});

    SceneObject* hpGroup = pivot->CreateChild("HP_Group");
    // Both bars are placed from this one height, so raising it moves them together and keeps their
    // distance.
    const float barY = kBarAboveFeet;
    hpGroup->transform().SetLocalPosition({0, barY, 0});
    hpGroup->transform().SetLocalScale(kHeroBarScale);
    SpriteRenderer* hpGauge = nullptr;
    SpriteRenderer* hpBG = nullptr;
    AddBar(hpGroup, look.heroBarColor, &hpGauge, &hpBG, 0, 0);  // orders set at battle entry
    // Follows the shadow's setup because a marker replaces its sprite and tint and enlarges its
    // size, from 1.0 by 0.375 to 1.15 by 0.75. No gauge is passed: the hero's keeps the colour
    // from the tuning.
    DressForSide(shadow, hpBG, nullptr, false, look);

    SceneObject* shieldGroup = pivot->CreateChild("Shield_Group");
    // 1.9 + 0.38 puts the shield bar 2.28 above the feet.
    shieldGroup->transform().SetLocalPosition({0, barY + kShieldAboveBar, 0});
    shieldGroup->transform().SetLocalScale(kHeroBarScale);
    // Order 232 over 231 draws the gauge on its background, and both lie above the picture at 210
    // and the shadow at 200.
    Transform* shieldGauge = AddBar(shieldGroup, {0.35f, 0.8f, 1, 1}, nullptr, nullptr, kShieldGaugeOrder, kShieldBGOrder);
    shieldGroup->SetActive(false);  // shown while a shield holds

    SceneObject* shellPivot = root->CreateChild("ShellPivot");
    // Measured from the root, so nothing done to "Pivot" shifts the point where shells start.
    shellPivot->transform().SetLocalPosition({d.shellPivot.x, d.shellPivot.y, 0});

    Player_Script* p = root->AddComponent<Player_Script>();
    p->charNameArr = TextsRef(&d.charNameArr);
    p->charDescArr = TextsRef(&d.charDescArr);
    p->sphereCol = volume;
    p->animator = animator;

    // Comes before the single fields, so that this broad assignment cannot undo any of them.
    p->figures() = d;
    // The hero starts with full health.
    p->healthPoint_Recent = d.healthPoint_Max;
    p->groupType = GroupType::Ally;
    p->isContactAttackTiming = d.isContactAttackTiming;
    p->pluralRange = d.pluralRange;
    p->shellObj = d.shellObj.empty() ? nullptr : built.Find(d.shellObj);
    p->shellPivotTrf = &shellPivot->transform();
    p->knockBackData.isHave = d.knockBackData.isHave;
    p->knockBackData.Init_Func(d.knockBackData.power, d.knockBackData.height, d.knockBackData.time,
                               d.knockBackData.slam_flag, nullptr);

    p->unitRend = image;
    // Records where the picture rests, so it must be read after the picture has been placed.
    p->unitRendPos_Init = image->transform().localPosition();
    p->shadowRend = shadow;
    p->hpRend = hpGauge;
    p->hpRendBG = hpBG;
    p->hpRend_Group = &hpGroup->transform();
    p->hpTrf = &hpGauge->transform();
    p->hpTrfBG = &hpBG->transform();
    p->unitSprite = d.unitSprite;
    // An axis of 0 counts as unset and falls back to the image height: 0 and 0.7 give 0.7.
    p->imagePivotAxisY = d.imagePivotAxisY != 0 ? d.imagePivotAxisY : d.imageLocalY;
    p->shadowSize = d.shadowSize;

    SetSlot(p->effectData_AttackStart, d.effectData_AttackStart, built, &pivot->transform());
    SetSlot(p->effectData_AttackAniOn, d.effectData_AttackAniOn, built, &shellPivot->transform());
    // The death burst places each of its effects itself, around the hero.
    SetSlot(p->effectData_Die, d.effectData_Die, built, nullptr);
    SetSlot(p->effectData_Damage, d.effectData_Damage, built, &bodyMiddle->transform());
    p->sfxArr_Fire = d.sfxArr_Fire;
    p->sfxArr_Hitted = d.sfxArr_Hitted;

    // This is the picture's own object. "Flash", its child, goes with it when it is hidden or
    // moved; the shadow and the bars do not.
    p->rendGroupObj = image->gameObject();
    p->limitPos_Right = d.limitPos_Right;
    // Group and gauge are handed over separately: the group holds the whole shield bar, which
    // starts inactive, and the gauge is the part that shows the amount.
    p->shieldGroupTrf = &shieldGroup->transform();
    p->shieldGaugeTrf = shieldGauge;
    p->feedImagePos = d.feedImagePos;
    p->feedImageSize = d.feedImageSize;
    return root;
}

void RegisterHeroTemplate(TemplateRegistry& registry, const DataBase_Manager& db, const AnimatorLibrary* animators) {
    const HeroTemplate_Data* data = &db.heroObj();  // the catalogue's copies live for the run
    const Tuning_Data* look = &db.content().tuning;
    // Captures pointers by value. The record and the tuning are read when the closure runs, not
    // now, so they must still exist then.
    registry.Register(TemplateKind::Hero, kHeroTemplateName, [data, animators, look](SceneObject* parent, const TemplateRegistry& built) {
        return BuildHeroTemplate(parent, *data, built, animators, *look);
    });
}

Player_Script* InstantiateHero(const TemplateRegistry& built, SceneObject* parent) {
    const SceneObject* templ = built.Find(kHeroTemplateName);
    // Without a template there is no hero, so callers must be ready for null.
    if (!templ) return nullptr;
    SceneObject* hero = templ->Instantiate(parent);
    hero->SetName(kHeroTemplateName);
    // Switched on outright, so the copy is active even if the template was kept inactive. The
    // returned script belongs to this object and goes when it is destroyed.
    hero->SetActive(true);
    return hero->GetComponent<Player_Script>();
}
