/*
 * Speeds up the attacks of the hero and nearby allies for a while, then sets them back.
 * UseSkill_Func moves the collector onto the hero and pulses it; SetTarget_Func picks the targets
 * from a list of characters and starts HasteTime_Cor, which applies the speed, waits, restores it
 * and brings the collector home. BattleEnterChild_Func has to run before a use, because it fills
 * the multiplier that the routine reads.
 */
#include "skills/BloodThirst_Script.h"

#include <algorithm>

#include "characters/Player_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "platform/tween.h"
#include "skills/SkillCollect.h"

// ---- skill ----

void BloodThirst_Script::Init_Func() {
    hasteObj = gameObject()->childCount() > 0 ? gameObject()->GetChild(0) : nullptr;
    bloodThirstColClass = hasteObj ? hasteObj->GetComponent<BloodThirstCol_Script>() : nullptr;
    if (bloodThirstColClass) bloodThirstColClass->Init_Func(this);
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
    hasteCharList.clear();
}

void BloodThirst_Script::BattleEnterChild_Func() { hasteData = BloodThirst_RevisionValue_Func(SkillVarAt_Func(0), 0.01f); }

void BloodThirst_Script::UseSkill_Func() {
    isActive = true;
    if (hasteObj && playerTrf) {
        // Parent first, then zero: the local position counts from the new parent, and
        // SetTarget_Func measures hasteRange from this object.
        hasteObj->SetParent(playerTrf->gameObject());
        hasteObj->transform().SetLocalPosition({0, 0, 0});
    }
    if (bloodThirstColClass) {
        bloodThirstColClass->Active_Func(hasteTime);
        bloodThirstColClass->Haste_Func();
    }
    PlayUseSfx_Func();
}

void BloodThirst_Script::SetTarget_Func(const std::vector<Character_Script*>& _charClassList) {
    const Vector3 at = hasteObj ? hasteObj->transform().position() : transform().position();
    for (Character_Script* c : _charClassList)
        if (c && Vector3::Distance(c->transform().position(), at) < hasteRange) hasteCharList.push_back(c);
    Player_Script* hero = GetPlayer_Func();
    // The hero is hasted even when the list or the range test left it out; the search keeps it
    // from being entered twice.
    if (hero && std::find(hasteCharList.begin(), hasteCharList.end(), hero) == hasteCharList.end())
        hasteCharList.push_back(hero);
    std::vector<Character_Script*> hasted = std::move(hasteCharList);
    hasteCharList.clear();
    StartRoutine("HasteTime_Cor", HasteTime_Cor(std::move(hasted)));
}

Routine BloodThirst_Script::HasteTime_Cor(std::vector<Character_Script*> _hasteCharList) {
    // The loops below walk the parameter, which belongs to this run, because another use can
    // overwrite the member during the wait.
    hasteCharList = _hasteCharList;
    const float multiplier = hasteData.recentValue;
    for (Character_Script* c : _hasteCharList) c->SetAttackSpeed_Func(multiplier);
    co_await WaitSeconds(hasteTime);
    // isAlive is read again after the wait, so the pointers must stay valid for hasteTime; 1 is
    // the normal speed.
    for (Character_Script* c : _hasteCharList)
        if (c->isAlive) c->SetAttackSpeed_Func(1);
    hasteCharList.clear();
    if (hasteObj) {
        hasteObj->SetParent(gameObject());
        hasteObj->transform().SetLocalPosition({0, 0, 0});
    }
    Deactive_Func();
}

void BloodThirst_Script::Deactive_Func() {
    isActive = false;
    if (bloodThirstColClass) bloodThirstColClass->Deactive_Func();
}

void BloodThirst_Script::RemapReferences(const CloneMap& map) {
    map.Remap(hasteObj);
    map.Remap(bloodThirstColClass);
    map.Remap(playerTrf);
    // The listed characters belong to the source's run, so a clone starts with none.
    hasteCharList.clear();
}
