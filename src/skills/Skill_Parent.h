// The common base of the hero's ten skills. A skill is a behaviour on its own scene object (the
// profile's copy of the skill's template), adopted by the skill system at start-up. At every
// battle entry the figures of skillVarArr are recomputed from the profile's current skill level
// and the skill then derives its battle figures in BattleEnterChild_Func; nothing a skill reads
// at battle entry changes until the next one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "data/SkillVar.h"
#include "data/Texts.h"
#include "platform/behaviour.h"

class Player_Script;
class SkillSystem_Manager;

class Skill_Parent : public Behaviour {
public:
    // Authored (copied from the skill's template data).
    std::int32_t skillID = -1;        // 0..9; skills 2g and 2g + 1 form grade g
    Texts skillNameArr;               // name per language
    Texts skillDescArr;               // description per language
    std::string skillSprite;          // icon of the button and of the skill card
    std::int32_t slotOrder = 0;       // display order in the lobby
    float coolTime = 0;               // cooldown, seconds
    float manaCost = 0;               // authored; takes no part in battle
    std::int32_t unlockLevel = 0;     // stage from which the skill is owned
    std::int32_t upgradeInitCost = 0; // mineral cost of the first level-up
    std::vector<SkillVar> skillVarArr;  // the skill's figures; which entry means what is per skill
    bool isActive = false;            // the skill's effect is running
    std::vector<SoundType> sfxArr_Use;  // one is played when the skill starts (if any)

    // Virtual slots in order.
    virtual void Init_Func() = 0;               // once, at start-up (the hero exists by then)
    virtual void BattleEnterChild_Func() = 0;   // every battle entry, after the figures are computed
    virtual void UseSkill_Func() = 0;           // the skill's button was pressed
    virtual void Deactive_Func() = 0;           // the skill's effect has ended

    // Recomputes every recentValue from the current skill level, then BattleEnterChild_Func.
    void BattleEnter_Func();

    // Figure operations (return new records; the argument is left alone).
    SkillVar GetSetVar_Func(const SkillVar& _var) const;                       // recent from the level
    SkillVar RevisionValue_Func(const SkillVar& _var, float _value) const;     // all three × k
    SkillVar Rush_RevisionValue_Func(const SkillVar& _var, float _value) const;  // recent × (hero hp max × k)
    SkillVar BloodThirst_RevisionValue_Func(const SkillVar& _var, float _value) const;  // recent (+100) × k

    // The profile's level of this skill (1 when the profile has no record of it).
    std::int32_t GetSkillLevel_Func() const;
    // The live hero (the battle manager's), or null before the battle field exists.
    static Player_Script* GetPlayer_Func();
    // One of sfxArr_Use (nothing when it is empty).
    void PlayUseSfx_Func() const;
    // The skill's figure i (a neutral record and a "Bug : " line when the template authored fewer).
    const SkillVar& SkillVarAt_Func(std::size_t _index) const;
    // The area skills' hit: flat damage (entry 0) plus the hero's attack x (1 + entry 1 percent).
    // Fills both figures and returns the damage of one hit.
    float HeroScaledDamage_Func(SkillVar& _flat, SkillVar& _percent) const;

protected:
    Skill_Parent() = default;
    Skill_Parent(const Skill_Parent&) = default;
};
