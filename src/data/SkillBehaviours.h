// The ten skill behaviours and what each one's template must author: how many SkillVar entries,
// which named figures (with their sane bounds) and which templates. The loader checks skill
// templates against this table so that, say, a bombardment with a zero drop interval (an endless
// raid) never reaches the game.
#pragma once
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

struct SkillParamRule {
    const char* name;
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
};

struct SkillObjectRule {
    const char* name;
    bool required;  // a template the behaviour cannot work without
};

struct SkillBehaviourRule {
    const char* behaviour;
    std::size_t varCount;
    std::span<const SkillParamRule> params;
    std::span<const SkillObjectRule> objects;
};

// Null when the name is not one of the ten behaviours.
const SkillBehaviourRule* FindSkillBehaviour(std::string_view behaviour);
std::span<const SkillBehaviourRule> AllSkillBehaviours();
