/*
 * Holds a fixed table of what each skill behaviour's template must supply, and looks rows up by
 * behaviour name. Small arrays list the named figures with their bounds and the named objects;
 * kRules ties them to a behaviour and its SkillVar count. Nothing is checked here: callers get a
 * row, or the whole table, and apply the rules themselves.
 */
#include "data/SkillBehaviours.h"

#include "data/ContentLoader.h"

namespace {

constexpr double kTime = 0.02;  // one fixed step: the shortest meaningful duration
// As a minimum this admits negative figures too, for positions, rotation and push that may point
// either way.
constexpr double kAny = -std::numeric_limits<double>::infinity();

// Each row is a name and its minimum; the maximum stays infinite unless given, as it is for
// healCount. Times start at one step and ranges at 0.01, so neither can be zero.
constexpr SkillParamRule kGrenade[] = {
    {"firePivotY", 0}, {"throwPower", 0}, {"throwHeight", 0},
    {"throwTime", kTime}, {"bombRange", 0.01}, {"rotateSpeed", kAny}};
constexpr SkillObjectRule kGrenadeObjects[] = {{"effectBomb", false}};

constexpr SkillParamRule kBombard[] = {
    {"spawnPosY", 0},      {"fallingPosX", kAny},   {"dropInterval", kTime},
    {"spawnPosX_Left", 0}, {"spawnPosX_Right", 0},  {"fallingTime", kTime},
    {"bombTime", kTime},   {"bombRange", 0.01},     {"rotateSpeed", kAny}};
// The flag marks a required object: a bombardment needs eggBombObj but can do without effectBomb.
constexpr SkillObjectRule kBombardObjects[] = {{"eggBombObj", true}, {"effectBomb", false}};

constexpr SkillParamRule kRay[] = {
    {"layStartPosX", kAny}, {"layMoveDistance", 0}, {"layRange", 0.01},
    {"layTime", kTime},     {"layInterval", 0}};

// A heal lands one fixed step after its collector opens, so heals closer than that would merge.
constexpr SkillParamRule kHeal[] = {{"healCount", 0, 100}, {"healInterval", kTime}, {"healRange", 0.01}};
constexpr SkillParamRule kHaste[] = {{"hasteRange", 0.01}, {"hasteTime", kTime}};
constexpr SkillParamRule kOverdrive[] = {{"overdriveTime", kTime}};

// effectPosX/Y: where the charge's aura sits on the hero (its feet are 0, 0).
constexpr SkillParamRule kRush[] = {
    {"rushSpeed", 0.01}, {"rushMoveTime", 0}, {"collideDistance", 0},
    {"effectPosX", kAny}, {"effectPosY", kAny}};
constexpr SkillParamRule kSlam[] = {
    {"rushSpeed", 0.01}, {"rushCollideDistance", 0.01}, {"pushPower", kAny},
    {"pushHeight", 0},   {"pushTime", kTime},           {"effectPosX", kAny},
    {"effectPosY", kAny}};
constexpr SkillObjectRule kChargeObjects[] = {{"effectObj", false}};

constexpr SkillParamRule kRaid[] = {
    {"spawnPosY", 0},       {"fallingPosX", kAny},  {"spawnInterval_Min", 0},
    {"spawnInterval_Max", 0}, {"spawnPosX_Left", 0}, {"spawnPosX_Right", 0},
    {"fallingTime", kTime}};
constexpr SkillParamRule kNecro[] = {
    {"spawnPosY", 0},      {"spawnInterval_Min", 0}, {"spawnInterval_Max", 0},
    {"spawnPosX_Left", 0}, {"spawnPosX_Right", 0},   {"riseTime", kTime}};
constexpr SkillObjectRule kSummonObjects[] = {{"effectSpawn", false}};

// The number is the SkillVar count. Rows hold spans, not copies, so the arrays above must live as
// long as the table; {} means no object rules.
const SkillBehaviourRule kRules[] = {
    {"Grenade_Script", 2, kGrenade, kGrenadeObjects},
    {"MassiveBombard_Script", 2, kBombard, kBombardObjects},
    {"PurifyingLay_Script", 2, kRay, {}},
    {"HealPack_Script", 2, kHeal, {}},
    {"BloodThirst_Script", 1, kHaste, {}},
    {"OverDrive_Script", 1, kOverdrive, {}},
    {"Rush_Script", 2, kRush, kChargeObjects},
    {"Slam_Script", 1, kSlam, kChargeObjects},
    {"GreatRaid_Script", 2, kRaid, kSummonObjects},
    {"Necromancer_Script", 2, kNecro, kSummonObjects},
};

}  // namespace

// Compares the whole name, case included. The returned pointer leads into the static table, so it
// stays valid and must not be freed.
const SkillBehaviourRule* FindSkillBehaviour(std::string_view behaviour) {
    for (const SkillBehaviourRule& r : kRules)
        if (behaviour == r.behaviour) return &r;
    return nullptr;
}

std::span<const SkillBehaviourRule> AllSkillBehaviours() { return kRules; }

bool IsKnownSkillBehaviour(std::string_view behaviour) { return FindSkillBehaviour(behaviour) != nullptr; }
