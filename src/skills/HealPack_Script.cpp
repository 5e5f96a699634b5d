/*
 * Heals the hero and the allies around it in repeated pulses. UseSkill_Func puts the pack on the
 * hero, opens the collector and starts HealPack_Cor, which pulses the collector once per interval;
 * SetTarget_Func heals the characters handed to it. The amount per heal is fixed in
 * BattleEnterChild_Func, which therefore has to run before a use.
 */
#include "skills/HealPack_Script.h"

#include "characters/Player_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "platform/tween.h"
#include "skills/SkillCollect.h"

// ---- skill ----

void HealPack_Script::Init_Func() {
    if (healpackColClass) healpackColClass->Init_Func(this);
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void HealPack_Script::BattleEnterChild_Func() {
    healData = SkillVarAt_Func(0);
    HealPerData = SkillVarAt_Func(1);
    Player_Script* hero = GetPlayer_Func();
    const float heroHp = hero ? hero->healthPoint_Max : 0.f;
    // With flat 10, 50 percent and a hero maximum of 1000, this is 10 + 0.5 * 20 = 20.
    HealValue = healData.recentValue + (HealPerData.recentValue / 100) * (heroHp * 0.02f);
}

void HealPack_Script::UseSkill_Func() {
    isActive = true;
    // The pack goes onto the hero before the collector opens, so the sinking visual starts from
    // the hero's height.
    if (healObj && playerTrf) {
        healObj->SetParent(playerTrf->gameObject());
        healObj->transform().SetLocalPosition({0, 0, 0});
    }
    // The collector is given half as long again as the heals take: 4 heals at 0.5 s last 2 s and
    // give 3 s here.
    const float sinkTime = healInterval * static_cast<float>(healCount) * 1.5f;
    if (healpackColClass) healpackColClass->Active_Func(sinkTime);
    PlayUseSfx_Func();
    StartRoutine("HealPack_Cor", HealPack_Cor());
}

Routine HealPack_Script::HealPack_Cor() {
    for (std::int32_t i = 0; i < healCount; ++i) {
        if (healpackColClass) healpackColClass->Heal_Func();
        // The wait also follows the last heal, so the pack stays on the hero for one more interval
        // before it goes back. With healCount 0 it goes back at once.
        co_await WaitSeconds(healInterval);
    }
    if (healObj) {
        healObj->SetParent(gameObject());
        healObj->transform().SetLocalPosition({0, 0, 0});
    }
    Deactive_Func();
}

void HealPack_Script::SetTarget_Func(const std::vector<Character_Script*>& _charClassList) {
    const Vector3 at = healObj ? healObj->transform().position() : transform().position();
    // The dead are not healed: a corpse waiting for the pool (or the fallen hero at a defeat)
    // would otherwise refill its gauge.
    for (Character_Script* c : _charClassList)
        if (c && c->isAlive && Vector3::Distance(c->transform().position(), at) < healRange) c->Heal_Func(HealValue);
    // The hero is healed outside the list, so it gains health even when nobody was collected.
    if (Player_Script* hero = GetPlayer_Func(); hero && hero->isAlive) hero->Heal_Func(HealValue);
}

void HealPack_Script::Deactive_Func() {
    isActive = false;
    if (healpackColClass) healpackColClass->Deactive_Func();
}

void HealPack_Script::RemapReferences(const CloneMap& map) {
    map.Remap(healObj);
    map.Remap(healpackColClass);
    map.Remap(playerTrf);
}
