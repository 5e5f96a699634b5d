// The profile's records of what the player holds, one per catalogue entry (index = id).
#pragma once
#include <array>
#include <cstdint>

#include "data/Enums.h"

class Skill_Parent;
struct CharacterFigures;

struct PlayerTrophy_Data {
    std::int32_t trophyID = -1;
    TrophyType trophyType = TrophyType::None;  // equal to the id
    std::int32_t haveNum = 0;                  // trophies held
};

struct PlayerSkill_Data {
    std::int32_t skillID = -1;
    bool isUnlock = false;
    std::int32_t skillLevel = 1;  // 1..20
    std::int32_t unlockLevel = 0; // normal stage from which the skill is owned
    Skill_Parent* skillParentClass = nullptr;  // this profile's copy of the skill template

    void Init_Func(std::int32_t id, std::int32_t unlockStage);
    void UnlockSkill_Func();
    void LevelUpSkill_Func(std::int32_t value);  // -1 raises by one; any other value sets it
};

struct PlayerDrink_Data {
    std::int32_t drinkID = -1;
    DrinkType drinkType = DrinkType::None;  // equal to the id
    std::int32_t haveNum = 0;
    bool isUse = false;  // armed for the next battle
};

struct PlayerFood_ClassData {
    std::int32_t foodID = -1;
    std::int32_t count = 0;  // foods of this kind held
};

struct PlayerUnit_ClassData {
    bool isHave = false;
    std::int32_t unitID = -1;
    std::int32_t unitLevel = 1;
    std::int32_t unitFood0Level = 1, unitFood1Level = 1, unitFood2Level = 1, unitFood3Level = 1;
    float healthPoint_RelativeLevel = 0;
    float attackValue_RelativeLevel = 0;
    float criticalPercent_RelativeLevel = 0;
    float spawnInterval_RelativeLevel = 0;
    std::int32_t spawnNum_Limit_RelativeLevel = 0;
    CharacterFigures* unitClass = nullptr;  // the kind's sample

    std::int32_t FoodLevel(int index) const {
        const std::int32_t levels[4] = {unitFood0Level, unitFood1Level, unitFood2Level, unitFood3Level};
        return index >= 0 && index < 4 ? levels[index] : 0;
    }
};
