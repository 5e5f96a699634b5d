// What the lobby rooms show of a unit kind and of the hero, read from the catalogue and the
// profile in this one place: the rooms never reach into the records or samples themselves.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/math.h"

namespace LobbyFigures {

struct UnitShown {
    bool known = false;          // the id names a unit kind
    std::int32_t unitID = -1;
    std::int32_t unlockLevel = 1;
    std::int32_t level = 1;      // the player's level of the kind
    std::array<std::int32_t, 4> foodLevel{1, 1, 1, 1};
    bool isHave = false;
    // Current battle figures (level, foods and trophies included).
    float attackValue = 0, attackRate_Max = 0, healthPoint_Max = 0, criticalPercent = 0, spawnInterval = 0;
    std::int32_t spawnNum_Limit = 0;
    std::string name, desc;      // in the current language
    std::string cardSprite;
    Vector2 cardPortraitPos;
    float cardImageSize = 1;
    float imagePivotAxisY = 0;   // picture offset in the rooms, in world units (×100 on the canvas)
    Vector2 shadowSize{1, 0.35f};
    float feedImageSize = 1;     // picture scale while the feeding room is open
    // Level-up cost: charGrade + charGradeIncrease × (level − 1).
    std::int32_t charGrade = 0, charGradeIncrease = 0;
    // Food ids of the four feeding columns.
    std::array<std::int32_t, 4> needFood{0, 0, 0, 0};
    bool food3IsSpawnLimit = false;  // column 3 raises the spawn limit (else it shortens the interval)
};

struct HeroShown {
    std::int32_t level = 1;
    float attackValue = 0, attackRate_Max = 0, healthPoint_Max = 0, criticalPercent = 0;
    std::string name, desc, sprite;
    Vector2 feedImagePos;
    float feedImageSize = 1.4f;
};

std::int32_t UnitCount();
UnitShown Unit(std::int32_t unitID);
HeroShown Hero();
// Units whose fourth food raises the spawn limit rather than shortening the spawn interval.
bool Food3RaisesSpawnLimit(std::int32_t unitID);

}  // namespace LobbyFigures
