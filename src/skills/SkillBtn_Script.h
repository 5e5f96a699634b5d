// One skill button. At battle entry it shows its skill (or hides itself for an empty grade) and
// starts cooling down; the cooldown counts 0.02 (0.026 with the Mana drink) off the skill's
// cooldown every fixed step in 32-bit floats, shrinking the overlay, and the icon pulses every
// 3 s once the skill is ready. A press uses the skill only while it is ready.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"
#include "platform/routine.h"

class Image;
class Skill_Parent;
class SkillSystem_Manager;

class SkillBtn_Script : public Cloneable<SkillBtn_Script> {
public:
    static constexpr float kCoolStep = 0.02f;       // one fixed step of game time
    static constexpr float kManaCoolStep = 0.006f;  // extra with the Mana drink (1.3 times as fast)
    static constexpr float kPulseScale = 1.3f;
    static constexpr float kPulseTime = 0.2f;
    static constexpr float kPulseInterval = 3.0f;

    SkillSystem_Manager* skillSystemManager = nullptr;  // set at Init
    Skill_Parent* playerSkillClassArr = nullptr;        // the skill in this slot (one skill)
    std::int32_t slotID = -1;
    bool isActive = false;   // takes part in the current battle
    bool isSkillOn = false;  // ready to use
    Image* skillIcon = nullptr;      // authored
    Image* coolTimeImage = nullptr;  // authored; its fill shows the remaining cooldown

    void Init_Func(SkillSystem_Manager* _skillSystemManager, std::int32_t _slotID);
    void Active_Func(Skill_Parent* _playerSkillClassArr);
    void OnButton_Func();
    void Deactive_Func();
    void SkillReady_Func() { isSkillOn = true; }
    void SkillUse_Func() { isSkillOn = false; }

    Routine CheckCoolTime_Cor();
    Routine BtnTime_Cor();

    void RemapReferences(const CloneMap& map) override;
};
