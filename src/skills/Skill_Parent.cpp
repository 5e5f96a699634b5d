/*
 * Holds the figure arithmetic and lookups the skills share. BattleEnter_Func refreshes each
 * recentValue from the profile's level and only then calls the skill's own BattleEnterChild_Func,
 * which can derive battle figures from them. The revision methods return scaled copies, leaving
 * skillVarArr unscaled for the next entry.
 */
#include "skills/Skill_Parent.h"

#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "services/SoundSystem_Manager.h"

void Skill_Parent::BattleEnter_Func() {
    for (SkillVar& v : skillVarArr) v = GetSetVar_Func(v);
    BattleEnterChild_Func();
}

std::int32_t Skill_Parent::GetSkillLevel_Func() const {
    const Player_Data* p = Player_Data::Instance;
    if (!p || skillID < 0 || skillID >= static_cast<std::int32_t>(p->skillDataArr.size())) return 1;
    return p->GetSkillLevel_Func(skillID);
}

SkillVar Skill_Parent::GetSetVar_Func(const SkillVar& _var) const {
    SkillVar v = _var;
    // Level 1 gives initValue itself; with initValue 10, upgradeValue 2 and level 4 the result is
    // 10 + 2 × 3 = 16. Starting from initValue each time keeps repeated battle entries from adding
    // up.
    v.recentValue = _var.initValue + _var.upgradeValue * static_cast<float>(GetSkillLevel_Func() - 1);
    return v;
}

SkillVar Skill_Parent::RevisionValue_Func(const SkillVar& _var, float _value) const {
    return {_var.initValue * _value, _var.upgradeValue * _value, _var.recentValue * _value};
}

SkillVar Skill_Parent::Rush_RevisionValue_Func(const SkillVar& _var, float _value) const {
    Player_Script* hero = GetPlayer_Func();
    const float hp = hero ? hero->healthPoint_Max : 0.f;
    // Only recentValue takes in the hero's health: 2 with 500 health and a factor of 0.01 becomes
    // 2 × 5 = 10. Without a hero it is 0.
    return {_var.initValue * _value, _var.upgradeValue * _value, _var.recentValue * (hp * _value)};
}

SkillVar Skill_Parent::BloodThirst_RevisionValue_Func(const SkillVar& _var, float _value) const {
    return {_var.initValue * _value, _var.upgradeValue * _value, (_var.recentValue + 100) * _value};
}

Player_Script* Skill_Parent::GetPlayer_Func() {
    return Battle_Manager::Instance ? Battle_Manager::Instance->playerClass : nullptr;
}

void Skill_Parent::PlayUseSfx_Func() const {
    if (SoundSystem_Manager::Instance && !sfxArr_Use.empty()) SoundSystem_Manager::Instance->PlaySFX_Func(sfxArr_Use);
}

const SkillVar& Skill_Parent::SkillVarAt_Func(std::size_t _index) const {
    // Static, because the method returns a reference that must outlive the call.
    static const SkillVar none{};
    if (_index < skillVarArr.size()) return skillVarArr[_index];
    LogBug("스킬 " + std::to_string(skillID) + "의 SkillVar가 부족합니다 : " + std::to_string(_index));
    return none;
}

float Skill_Parent::HeroScaledDamage_Func(SkillVar& _flat, SkillVar& _percent) const {
    _flat = SkillVarAt_Func(0);
    _percent = RevisionValue_Func(SkillVarAt_Func(1), 0.01f);
    // Turns a bonus into a multiplier: 25 percent becomes 0.25, then 1.25. With flat damage 10 and
    // attack 40 a hit does 10 + 40 × 1.25 = 60.
    _percent.recentValue += 1;
    Player_Script* hero = GetPlayer_Func();
    const float attack = hero ? hero->attackValue : 0.f;
    return _flat.recentValue + attack * _percent.recentValue;
}
