/*
 * Raises the hero's attack in one routine per use, and uses may overlap. The routines share the
 * running count, the base attack and the last written value, which together tell whether anything
 * else changed the attack.
 */
#include "skills/OverDrive_Script.h"

#include "characters/Player_Script.h"

void OverDrive_Script::Init_Func() { playerClass = GetPlayer_Func(); }

void OverDrive_Script::BattleEnterChild_Func() { damageData = RevisionValue_Func(SkillVarAt_Func(0), 0.01f); }

void OverDrive_Script::UseSkill_Func() {
    isActive = true;
    PlayUseSfx_Func();
    StartRoutine("OverDrive_Cor", OverDrive_Cor());
}

Routine OverDrive_Script::OverDrive_Cor() {
    Player_Script* hero = playerClass;
    if (!hero) {
        Deactive_Func();
        co_return;
    }
    if (runningCount_ == 0) {
        baseAttack_ = hero->attackValue;
        attackTouched_ = false;
    } else if (hero->attackValue != writtenAttack_) {
        attackTouched_ = true;
    }
    // With attack 100 and multiplier 1.5 the first use adds 50; a second, overlapping one adds 75
    // to reach 225. Their ends leave 175, then 100.
    const float up = hero->attackValue * damageData.recentValue - hero->attackValue;
    hero->attackValue += up;
    writtenAttack_ = hero->attackValue;
    ++runningCount_;

    co_await WaitSeconds(overdriveTime);

    --runningCount_;
    if (hero->attackValue != writtenAttack_) attackTouched_ = true;
    hero->attackValue -= up;
    if (runningCount_ == 0 && !attackTouched_) hero->attackValue = baseAttack_;
    writtenAttack_ = hero->attackValue;
    Deactive_Func();
}

void OverDrive_Script::Deactive_Func() { isActive = false; }

void OverDrive_Script::RemapReferences(const CloneMap& map) { map.Remap(playerClass); }
