// The catalogue's record of one hero skill, copied from its template.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "data/SkillVar.h"
#include "data/Texts.h"

struct Skill_Data {
    std::int32_t skillID = -1;           // 0..9; skills 2g and 2g + 1 form skill grade g
    TextsRef skillNameArr;               // name per language
    TextsRef skillDescArr;               // description per language
    std::string_view skillSprite;        // icon of the button and of the skill card
    std::int32_t slotOrder = 0;          // display order in the lobby
    float coolTime = 0;                  // cooldown, seconds
    float manaCost = 0;                  // authored, not used in battle
    std::int32_t unlockLevel = 0;        // normal stage from which the skill is owned
    std::int32_t upgradeInitCost = 0;    // mineral cost of the first level-up
    std::span<const SkillVar> skillVarArr;  // the skill's figures; meaning fixed per skill
};
