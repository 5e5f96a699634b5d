/*
 * Spends a profile's wealth between battles by simple greedy rules. SpendLikeAPlayer runs the
 * steps in a fixed order on the one Player_Data: the party is settled first, because feeding and
 * levelling then go through the party slots. Kinds are compared by an estimated worth, which picks
 * the party and also weighs the gold spent on each member. Skills draw on minerals and levels on
 * gold, so these two steps do not compete.
 */
#include "app/balance_bot.h"

#include <algorithm>
#include <vector>

#include "data/CharacterFigures.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "lobby/FeedingRoom_Script.h"

namespace {

constexpr std::int32_t kFood2Cap = FeedingRoom_Script::kRareCap, kFood3Cap = FeedingRoom_Script::kLegendCap;

// A rough worth of a fighter on the field: damage a second times the health behind it, times
// how many stand at once.
float Worth(const CharacterFigures& f, float copies) {
    float rate = f.attackRate_Max > 0 ? f.attackRate_Max : 1;
    return f.attackValue / rate * f.healthPoint_Max * copies;
}

std::vector<std::int32_t> OwnedKinds(const Player_Data& p) {
    std::vector<std::int32_t> owned;
    for (const PlayerUnit_ClassData& u : p.playerUnitDataArr)
        if (u.isHave && u.unitClass) owned.push_back(u.unitID);
    return owned;
}

// `id` must index a kind whose unitClass is set, which OwnedKinds checks for the party's
// candidates. With a limit of 5 and an interval of 10 the copies are min(5, 3) = 3; an interval of
// 60 gives 0.5, raised to 1.
float UnitWorth(const Player_Data& p, std::int32_t id) {
    const PlayerUnit_ClassData& u = p.playerUnitDataArr[static_cast<std::size_t>(id)];
    float interval = u.unitClass->spawnInterval > 0 ? u.unitClass->spawnInterval : 1;
    // Quick spawners keep their limit on the field; slow ones rarely do.
    float copies = std::min(static_cast<float>(u.unitClass->spawnNum_Limit), 30.f / interval);
    return Worth(*u.unitClass, std::max(copies, 1.f));
}

void FillParty(Player_Data& p) {
    std::vector<std::int32_t> owned = OwnedKinds(p);
    // The stable sort leaves kinds of equal worth in profile order, so the same profile yields the
    // same party.
    std::stable_sort(owned.begin(), owned.end(), [&p](std::int32_t a, std::int32_t b) { return UnitWorth(p, a) > UnitWorth(p, b); });
    if (owned.size() > static_cast<std::size_t>(Player_Data::kPartySlots)) owned.resize(Player_Data::kPartySlots);
    // Keep members that stay; put newcomers in the slots of those that leave.
    for (int s = 0; s < Player_Data::kPartySlots; ++s) {
        std::int32_t id = p.partyUnitIdArr[static_cast<std::size_t>(s)];
        // Leaving comes before joining, since the loop below looks for a negative entry, the mark
        // of an empty slot. With slots 4, 7, 9 and best kinds 4, 9, 12, kind 7 leaves and 12 takes
        // its slot.
        if (id >= 0 && std::find(owned.begin(), owned.end(), id) == owned.end()) p.DisbandParty_Func(s, id);
    }
    for (std::int32_t id : owned) {
        if (std::find(p.partyUnitIdArr.begin(), p.partyUnitIdArr.end(), id) != p.partyUnitIdArr.end()) continue;
        for (int s = 0; s < Player_Data::kPartySlots; ++s) {
            if (p.partyUnitIdArr[static_cast<std::size_t>(s)] < 0) {
                p.JoinParty_Func(s, id);
                break;
            }
        }
    }
}

// Each grade g has two skills, with ids 2g and 2g + 1: grade 2 has 4 and 5. A choice that is
// already unlocked stays; otherwise the first unlocked one of the pair is taken.
void ChooseAndLevelSkills(Player_Data& p) {
    for (int g = 0; g < Player_Data::kSkillGrades; ++g) {
        std::int32_t chosen = p.selectSkillIDArr[static_cast<std::size_t>(g)];
        auto unlocked = [&p](std::int32_t id) {
            return id >= 0 && id < static_cast<std::int32_t>(p.skillDataArr.size()) && p.skillDataArr[static_cast<std::size_t>(id)].isUnlock;
        };
        if (unlocked(chosen)) continue;
        if (unlocked(2 * g))
            p.SelectSkill_Func(g, true);
        else if (unlocked(2 * g + 1))
            p.SelectSkill_Func(g, false);
    }
    // Minerals go to the cheapest upgrade of a chosen skill, again and again.
    for (;;) {
        std::int32_t best = -1, bestCost = 0;
        for (std::int32_t id : p.selectSkillIDArr) {
            // Empty choices and skills at level 20 are out; once none remains, `best` stays
            // negative and the loop ends.
            if (id < 0 || p.GetSkillLevel_Func(id) >= 20) continue;
            std::int32_t c = p.GetSkillUpCost_Func(id);
            if (best < 0 || c < bestCost) best = id, bestCost = c;
        }
        // The payment must succeed before the level is given. If the cheapest upgrade cannot be
        // paid, no other can, so the step is finished.
        if (best < 0 || !p.PayWealth_Func(WealthType::Mineral, bestCost, Player_Data::kHeroId, false)) return;
        p.LevelUpSkill_Func(best, -1);
    }
}

// Members are served in slot order from shared stocks. When two want the same food, the earlier
// one eats until the stock or its cap runs out, and the later one gets what is left.
void Feed(Player_Data& p) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    bool fed = false;
    for (std::int32_t id : p.partyUnitIdArr) {
        if (id < 0) continue;
        const Unit_Script* kind = db.GetUnitClass_Func(id);
        if (!kind) continue;
        PlayerUnit_ClassData& u = p.playerUnitDataArr[static_cast<std::size_t>(id)];
        // The position in this list is also the food-level index k used below, so the order
        // matters.
        const std::int32_t need[4] = {kind->NeedCommonFood1, kind->NeedCommonFood2, kind->NeedRareFood, kind->NeedLegendFood};
        for (int k = 0; k < 4; ++k) {
            if (need[k] < 0 || need[k] >= static_cast<std::int32_t>(p.inventoryFoodDataArr.size())) continue;
            PlayerFood_ClassData& food = p.inventoryFoodDataArr[static_cast<std::size_t>(need[k])];
            // The first two foods have no cap here. For the other two, feeding goes on while the
            // level is at or below the cap, so it stops at one above it.
            while (food.count > 0 && !(k == 2 && u.FoodLevel(2) > kFood2Cap) && !(k == 3 && u.FoodLevel(3) > kFood3Cap)) {
                --food.count;  // the feeding room lowers the count in place and saves the inventory after
                p.SetUnitFoodLevel_Func(u, k, static_cast<float>(u.FoodLevel(k) + 1), false);
                fed = true;
            }
        }
    }
    if (fed) p.SaveInvenFoodData_Func();
}

// Each round buys the one level with the best gain per gold, then scores everyone again, as the
// purchase changed a price, a gain and the gold left.
void LevelUp(Player_Data& p) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const float unitStep = db.allyUnit_LevelPerBonus, heroStep = db.hero_LevelPerBonus;
    for (;;) {
        // Share of the army's worth: the hero holds the line alone, so it weighs as much as the party.
        float partyWorth = 0;
        for (std::int32_t id : p.partyUnitIdArr)
            if (id >= 0) partyWorth += UnitWorth(p, id);
        std::int32_t best = -1;
        float bestScore = 0;
        // With a share of 0.15, a gain of 0.21 and a cost of 100 the score is 0.000315. The hero
        // at 0.5, 0.21 and 400 scores about 0.00026, so the unit goes first. A candidate with no
        // price or too little gold is dropped.
        auto consider = [&](std::int32_t id, float share, float gain) {
            std::int32_t cost = NextLevelCost(p, id);
            if (cost <= 0 || !p.PayWealth_Func(WealthType::Gold, cost, id, true)) return;
            float score = share * gain / static_cast<float>(cost);
            if (best < 0 || score > bestScore) best = id, bestScore = score;
        };
        // A level multiplies health and attack alike: the worth grows by the square of one factor.
        float heroFactor = 1 + heroStep * static_cast<float>(p.heroLevel() - 1);
        float heroGain = (heroFactor + heroStep) * (heroFactor + heroStep) / (heroFactor * heroFactor) - 1;
        consider(Player_Data::kHeroId, 0.5f, heroGain);
        for (std::int32_t id : p.partyUnitIdArr) {
            // Stops a division by zero in the share below, where the party members split one half
            // between them.
            if (id < 0 || partyWorth <= 0) continue;
            const PlayerUnit_ClassData& u = p.playerUnitDataArr[static_cast<std::size_t>(id)];
            float base = unitStep * static_cast<float>(u.unitLevel - 1) + 1;
            // Food 0 raises the health factor and food 1 the attack factor, on top of the level.
            // With a step of 0.1, level 1 and foods at 1, both are 1 and the gain is 1.1 * 1.1 - 1
            // = 0.21; a higher factor makes the same step worth less.
            float mh = base + unitStep * static_cast<float>(u.unitFood0Level - 1);
            float ma = base + unitStep * static_cast<float>(u.unitFood1Level - 1);
            consider(id, 0.5f * UnitWorth(p, id) / partyWorth, (mh + unitStep) * (ma + unitStep) / (mh * ma) - 1);
        }
        if (best < 0) return;
        // Read before the level goes up, because the price depends on the current level and would
        // otherwise be that of the level after.
        std::int32_t cost = NextLevelCost(p, best);
        if (best == Player_Data::kHeroId) {
            p.Hero_SetLevel_Func(static_cast<float>(p.heroLevel() + 1), false);
        } else {
            PlayerUnit_ClassData& u = p.playerUnitDataArr[static_cast<std::size_t>(best)];
            p.SetUnitLevel_Func(u, static_cast<float>(u.unitLevel + 1), false);
        }
        p.PayWealth_Func(WealthType::Gold, cost, best, false);
    }
}

void ArmDrinks(Player_Data& p) {
    for (const PlayerDrink_Data& d : p.drinkDataArr)
        if (d.haveNum > 0 && !d.isUse) p.SetDrinkUse_Func(d.drinkID, true);
}

}  // namespace

// The hero is handled first, as its id is not used as an index into the unit list. An unknown kind
// costs 0, which LevelUp takes as not for sale.
std::int32_t NextLevelCost(const Player_Data& p, std::int32_t unitID) {
    if (unitID == Player_Data::kHeroId) return FeedingRoom_Script::LevelUpCostOf(unitID, p.heroLevel());
    if (!DataBase_Manager::Instance->GetUnitClass_Func(unitID)) return 0;
    return FeedingRoom_Script::LevelUpCostOf(unitID, p.playerUnitDataArr[static_cast<std::size_t>(unitID)].unitLevel);
}

void SpendLikeAPlayer(Player_Data& p) {
    FillParty(p);
    ChooseAndLevelSkills(p);
    Feed(p);
    LevelUp(p);
    ArmDrinks(p);
}
