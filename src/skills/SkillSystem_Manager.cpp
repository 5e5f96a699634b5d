/*
 * Links the profile's skills to the battle buttons. Init_Cor has to run first: it fills
 * skillClassArr by skill id and tells each button its slot. Each BattleEnter_Func then turns the
 * profile's chosen ids into playerSkillClassArr, the per-slot table that UseSkill_Func reads on a
 * press. Deactive_Func closes the buttons but leaves that table filled, so a slot keeps its last
 * skill until the next battle entry.
 */
#include "skills/SkillSystem_Manager.h"

#include <string>

#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "skills/SkillBtn_Script.h"
#include "skills/Skill_Parent.h"

SkillSystem_Manager* SkillSystem_Manager::Instance = nullptr;

Routine SkillSystem_Manager::Init_Cor() {
    Instance = this;
    Player_Data* profile = Player_Data::Instance;
    // The array's own length sets the range, so profile skills beyond it are not adopted, and an
    // id without a profile record becomes null.
    for (std::size_t i = 0; i < skillClassArr.size(); ++i) {
        Skill_Parent* skill = nullptr;
        if (profile && i < profile->skillDataArr.size()) skill = profile->skillDataArr[i].skillParentClass;
        skillClassArr[i] = skill;
        if (!skill) {
            LogBug("스킬 " + std::to_string(i) + "의 스킬 오브젝트가 없습니다");
            continue;
        }
        skill->gameObject()->SetParent(gameObject());
        skill->Init_Func();
    }
    for (int s = 0; s < kSlots; ++s)
        if (SkillBtn_Script* b = skillBtnClassArr[static_cast<std::size_t>(s)]) b->Init_Func(this, s);
    co_return;
}

void SkillSystem_Manager::BattleEnter_Func() {
    isActive = true;
    const Player_Data* profile = Player_Data::Instance;
    for (int s = 0; s < kSlots; ++s) {
        const std::size_t slot = static_cast<std::size_t>(s);
        // A negative id is an empty slot and gives a null skill without a log line; only an id
        // past the array is logged. Either way the slot is overwritten, so the previous battle's
        // skill cannot linger.
        const std::int32_t id = profile ? profile->selectSkillIDArr[slot] : -1;
        Skill_Parent* skill = nullptr;
        if (id >= 0) {
            if (id < static_cast<std::int32_t>(skillClassArr.size()))
                skill = skillClassArr[static_cast<std::size_t>(id)];
            else
                LogBug("스킬ID가 설정치를 벗어났슴다 : " + std::to_string(id));
        }
        playerSkillClassArr[slot] = skill;
        // The skill recomputes its figures before its button receives it.
        if (skill) skill->BattleEnter_Func();
        if (SkillBtn_Script* b = skillBtnClassArr[slot]) b->Active_Func(skill);
    }
}

void SkillSystem_Manager::UseSkill_Func(std::int32_t _slotID) {
    if (_slotID < 0 || _slotID >= kSlots) {
        LogBug("스킬 슬롯ID가 설정치를 벗어났슴다 : " + std::to_string(_slotID));
        return;
    }
    if (Skill_Parent* skill = playerSkillClassArr[static_cast<std::size_t>(_slotID)]) skill->UseSkill_Func();
}

void SkillSystem_Manager::Deactive_Func() {
    isActive = false;
    for (SkillBtn_Script* b : skillBtnClassArr)
        if (b) b->Deactive_Func();
    if (Player_Data* p = Player_Data::Instance; p && p->CheckDrinkUse_Func(DrinkType::Mana)) p->UseDrink_Func(DrinkType::Mana);
}

void SkillSystem_Manager::RemapReferences(const CloneMap& map) {
    for (Skill_Parent*& s : skillClassArr) map.Remap(s);
    for (Skill_Parent*& s : playerSkillClassArr) map.Remap(s);
    for (SkillBtn_Script*& b : skillBtnClassArr) map.Remap(b);
}
