/*
 * Throws a single reusable grenade ahead of the hero and damages the enemies near its landing
 * point. UseSkill_Func readies the collector and starts the jump tween, whose end calls Bomb_Func;
 * the collector then calls SetTarget_Func with what it touched. Damage is worked out at battle
 * entry, so later changes to the hero's attack do not count.
 */
#include "skills/Grenade_Script.h"

#include "characters/Player_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "skills/GrenadeCol_Script.h"

void Grenade_Script::Init_Func() {
    if (grenadeColClass) grenadeColClass->Init_Func(this);
    if (grenadeObj) grenadeObj->SetActive(false);
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void Grenade_Script::BattleEnterChild_Func() {
    damageData = SkillVarAt_Func(0);
    damagePerData = RevisionValue_Func(SkillVarAt_Func(1), 0.01f);
    Player_Script* hero = GetPlayer_Func();
    const float attack = hero ? hero->attackValue : 0.f;
    // Flat 20, attack 50 and 30 percent, held as 0.3, give 20 + 50 * 0.3 = 35.
    damageValue = damageData.recentValue + attack * damagePerData.recentValue;
}

void Grenade_Script::UseSkill_Func() {
    if (!grenadeObj || !grenadeColClass || !playerTrf) {
        LogBug("수류탄 스킬이 준비되지 않았습니다");
        return;
    }
    isActive = true;
    PlayUseSfx_Func();
    Transform& t = grenadeObj->transform();
    KillTweensOf(t);  // a grenade still in the air gives way to the new throw
    // The grenade has to be shown before it flies, because Bomb_Func ignores a hidden one.
    grenadeColClass->Active_Func();
    const float x = playerTrf->position().x;
    t.SetPosition({x, firePivotY, 0});
    GrenadeCol_Script* col = grenadeColClass;
    // The arc ends at height 0, throwPower ahead of where the hero stood at the throw; moving
    // afterwards does not shift it.
    DOJump(t, {x + throwPower, 0, 0}, throwHeight, 1, throwTime).SetEase(Ease::Linear).OnComplete([col] {
        col->Bomb_Func();
    });
}

void Grenade_Script::SetTarget_Func(const std::vector<Character_Script*>& _charClassList) {
    const Vector3 at = grenadeObj ? grenadeObj->transform().position() : transform().position();
    // The comparison is strict: an enemy exactly at bombRange is not hit.
    for (Character_Script* c : _charClassList)
        if (c && Vector3::Distance(c->transform().position(), at) < bombRange) c->Damaged_Func(damageValue);
    Deactive_Func();
}

void Grenade_Script::Deactive_Func() { isActive = false; }

void Grenade_Script::RemapReferences(const CloneMap& map) {
    map.Remap(grenadeObj);
    map.Remap(grenadeColClass);
    map.Remap(playerTrf);
}
