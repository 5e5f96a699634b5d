// The hero room's information panel: the shown skill's name with its level, and its description
// filled with the skill's figures at that level.
#pragma once
#include <array>
#include <string>

#include "platform/behaviour.h"

class HeroManagement_Script;
class SkillCard_Script;
class Text;

class SkillInfo_Script : public Cloneable<SkillInfo_Script> {
public:
    HeroManagement_Script* heroManagementClass = nullptr;
    Text* nameText = nullptr;
    Text* descText = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(HeroManagement_Script* _heroManagementClass);
    void PrintSelectCardInfo_Func(const SkillCard_Script* _skillCardClass);

    // The ten placeholder values of a skill at `level`: the figure the battle uses at that level
    // for each of its variables, 0 beyond them.
    static std::array<float, 10> PlaceholderValues(std::int32_t skillID, std::int32_t level);
    // The skill's description of that language filled with those values.
    static std::string Description(std::int32_t skillID, std::int32_t level, int languageID);
};
