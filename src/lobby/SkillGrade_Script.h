// One skill grade of the hero room: which of its two skills goes into battle, and its lock
// while neither is unlocked.
#pragma once
#include <array>
#include <cstdint>

#include "platform/behaviour.h"

class HeroManagement_Script;
class Image;

class SkillGrade_Script : public Cloneable<SkillGrade_Script> {
public:
    HeroManagement_Script* heroManagementClass = nullptr;
    std::int32_t gradeID = -1;
    std::array<Image*, 2> selectImageArr{};  // 0 marks the upper skill as chosen, 1 the lower
    Image* lockImage = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(HeroManagement_Script* _heroManagementClass, std::int32_t _gradeID);
    void UnlockGrade_Func();
    void SelectSkill_Func(bool _isUpSkill);
};
