// The skill system: adopts the profile's skills at start-up, readies the five buttons at every
// battle entry with the skills chosen per grade (figures recomputed from the current levels), and
// closes them at the result, where the Mana drink is used up. A running skill effect is never
// cut short by the battle's end; it runs to its own end.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"
#include "platform/routine.h"

class Skill_Parent;
class SkillBtn_Script;

class SkillSystem_Manager : public Cloneable<SkillSystem_Manager> {
public:
    static SkillSystem_Manager* Instance;
    static constexpr int kSlots = 5;
    ~SkillSystem_Manager() override {
        if (Instance == this) Instance = nullptr;
    }

    std::vector<Skill_Parent*> skillClassArr;           // by skill id; its length is authored
    std::array<Skill_Parent*, kSlots> playerSkillClassArr{};  // this battle's skill per slot, or null
    std::array<SkillBtn_Script*, kSlots> skillBtnClassArr{};  // authored, slot 0 to 4
    Color skillBtnCoolTimeColor{0, 0, 0, 0.6f};        // the cooldown overlay
    bool isActive = false;                              // a battle is running

    Routine Init_Cor();
    void BattleEnter_Func();
    void UseSkill_Func(std::int32_t _slotID);
    void Deactive_Func();

    void RemapReferences(const CloneMap& map) override;
};
