// The profile's operations on a new player's profile: payments, the hero's figures, trophies,
// skills and drinks, each as the lobby and the battle would call them.
#include <gtest/gtest.h>

#include "data/DataBase_Manager.h"
#include "data/PlayerWealth_Script.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "scene/GameScene.h"
#include "support/game_fixture.h"

namespace {

// The members are built in this order: the directory, the game on top of it, then the references
// to the singletons the game has just set up. Moving p or db above game would bind them before
// there is a game. A test that restarts the game reads Player_Data::Instance afresh instead of
// going on with p.
struct ProfileTest : ::testing::Test {
    TempDir dir;
    GameFixture game{dir};
    Player_Data& p = *Player_Data::Instance;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    int Saved(const char* key) { return game.store().GetInt(key); }
};

TEST_F(ProfileTest, PaymentsCheckThePayerAndTheAmountHeld) {
    // The first two rows differ only in justCheck: holding exactly the price, 500 for 500, is
    // enough, and the balance stays 500 on the check and drops to 0 on the payment. A refused
    // payment leaves the amount held as it was.
    struct Case {
        WealthType type;
        int held, price, payer;
        bool justCheck;
        bool paid;
        int after;
    } cases[] = {
        {WealthType::Gold, 500, 500, 3, true, true, 500},
        {WealthType::Gold, 500, 500, 3, false, true, 0},
        {WealthType::Gold, 500, 10, 20, false, false, 500},  // unknown payer
        {WealthType::Gold, 500, 10, 999, false, true, 490},
        {WealthType::Gold, 500, 10, 1000, false, true, 490},
        {WealthType::Gold, 5, 10, 1000, false, false, 5},
        {WealthType::Mineral, 500, 10, 20, false, true, 490},  // any payer for minerals
    };
    for (const Case& c : cases) {
        // A reference into the profile, so the assignment below sets the balance in memory without
        // going through AddWealth_Func and without a save.
        int& held = c.type == WealthType::Gold ? p.goldValue : p.mineralValue;
        held = c.held;
        EXPECT_EQ(p.PayWealth_Func(c.type, c.price, c.payer, c.justCheck), c.paid);
        EXPECT_EQ(held, c.after);
        // Only a real payment is compared with the store. The second row saves 0, while the third
        // sets 500 in memory and is refused, so the two figures need not agree there.
        if (c.paid && !c.justCheck) {
            EXPECT_EQ(Saved(c.type == WealthType::Gold ? "Wealth_Gold" : "Wealth_Mineral"), c.after);
        }
    }
    LogCapture log;
    EXPECT_FALSE(p.PayWealth_Func(WealthType::None, 1, 0, false));
    EXPECT_TRUE(log.Contains("Bug : 재화 종류 선택이 잘못되었습니다."));
}

TEST_F(ProfileTest, WealthDisplayShowsGroupSeparators) {
    p.AddWealth_Func(WealthType::Gold, 1234567 - p.goldValue);
    EXPECT_EQ(p.playerWealthClass->goldText->text, "1,234,567");
    EXPECT_EQ(Saved("Wealth_Gold"), 1234567);
}

TEST_F(ProfileTest, HeroFiguresAreRebuiltFromLevelAndTrophies) {
    const Hero_Data& r = db.heroData();
    EXPECT_FLOAT_EQ(p.heroClass->healthPoint_Max, r.healthPoint);
    EXPECT_FLOAT_EQ(p.heroClass->attackValue, r.attackValue);

    p.trophyDataArr[ToValue(TrophyType::HealthPoint_Hero)].haveNum = 2;
    p.trophyDataArr[ToValue(TrophyType::CriticalPercent_Hero)].haveNum = 3;
    p.Hero_SetLevel_Func(5, false);
    // Level 5 counts four steps above level 1: with a bonus of 0.1 per level the factor would be
    // 1.4.
    float factor = 4 * db.hero_LevelPerBonus + 1;
    float eHp = db.trophyDataArr()[ToValue(TrophyType::HealthPoint_Hero)].effectValue * 2;
    float eCrit = db.trophyDataArr()[ToValue(TrophyType::CriticalPercent_Hero)].effectValue * 3;
    EXPECT_FLOAT_EQ(p.hero_healthPoint_RelativeLevel, r.healthPoint * factor);
    // The health trophies act as a percentage of the health already scaled by level: base 100,
    // factor 1.4 and an effect of 10 make 140 + 14 = 154. Critical percent below is a plain sum
    // that the level does not scale.
    EXPECT_FLOAT_EQ(p.heroClass->healthPoint_Max, r.healthPoint * factor + eHp * r.healthPoint * factor * 0.01f);
    EXPECT_FLOAT_EQ(p.heroClass->attackValue, r.attackValue * factor);
    EXPECT_FLOAT_EQ(p.heroClass->criticalPercent, r.criticalPercent + eCrit);
    EXPECT_EQ(Saved("Hero_Level"), 5);
}

TEST_F(ProfileTest, GainingATrophyAppliesItToTheHeroAtOnce) {
    const Hero_Data& r = db.heroData();
    float e = db.trophyDataArr()[ToValue(TrophyType::CriticalPercent_Hero)].effectValue;
    float before = p.heroClass->criticalPercent;
    ASSERT_TRUE(p.AddTrophy_Func(TrophyType::CriticalPercent_Hero, true));
    // The gain shows at once, and the next rebuild gives the same figure.
    EXPECT_FLOAT_EQ(p.heroClass->criticalPercent, before + e);
    p.Hero_SetLevel_Func(-1, false);
    // The expected figure starts from the catalogue value, not from before, so it would show a
    // gain counted twice: once when the trophy arrives and again in the rebuild.
    EXPECT_FLOAT_EQ(p.heroClass->criticalPercent, r.criticalPercent + e);
    EXPECT_EQ(Saved("Trophy_2_HaveNum"), 1);
}

TEST_F(ProfileTest, TrophyLimitsAndChecks) {
    int limited = -1, unlimited = -1;
    // Finds the first trophy with a limit and the first without one, where an amountLimit of 0
    // means no limit. The ids then serve as indices into both arrays, so a trophy's id has to
    // equal its position.
    for (const Trophy_Data& t : db.trophyDataArr()) {
        if (t.amountLimit > 0 && limited < 0) limited = t.trophyID;
        if (t.amountLimit == 0 && unlimited < 0) unlimited = t.trophyID;
    }
    ASSERT_GE(limited, 0);
    int limit = db.trophyDataArr()[limited].amountLimit;
    // One short of the limit, so one gain fits and the next is refused, both as a check and as a
    // real gain. With a limit of 5 the count goes 4, 5, 5.
    p.trophyDataArr[limited].haveNum = limit - 1;
    EXPECT_TRUE(p.AddTrophy_Func(limited, false));  // a check changes nothing
    EXPECT_EQ(p.GetTrophyNum_Func(limited), limit - 1);
    EXPECT_TRUE(p.AddTrophy_Func(limited, true));
    EXPECT_FALSE(p.AddTrophy_Func(limited, false));
    EXPECT_FALSE(p.AddTrophy_Func(limited, true));
    EXPECT_EQ(p.GetTrophyNum_Func(limited), limit);
    if (unlimited >= 0) {
        p.trophyDataArr[unlimited].haveNum = 100000;
        EXPECT_TRUE(p.AddTrophy_Func(unlimited, true));
    }
    EXPECT_FLOAT_EQ(p.GetCalcTrophyEffect_Func(limited, true), db.trophyDataArr()[limited].effectValue * limit);
}

TEST_F(ProfileTest, SkillsUnlockLevelUpAndCost) {
    EXPECT_TRUE(p.skillDataArr[0].isUnlock);
    for (std::size_t k = 1; k < p.skillDataArr.size(); ++k) EXPECT_FALSE(p.skillDataArr[k].isUnlock);
    EXPECT_EQ(p.selectSkillIDArr, (std::array<std::int32_t, 5>{0, -1, -1, -1, -1}));

    LogCapture log;
    p.UnlockSkill_Func(0);
    EXPECT_TRUE(log.Contains("Bug : 이미 해금된 스킬을 획득"));
    // A level other than -1 is set as given, while -1 means one more: 19, then 20, which is the
    // last level the -1 form reaches.
    p.LevelUpSkill_Func(0, 19);
    p.LevelUpSkill_Func(0, -1);
    EXPECT_EQ(p.GetSkillLevel_Func(0), 20);
    EXPECT_EQ(p.GetSkillUpCost_Func(0), db.skillDataArr()[0].upgradeInitCost + 190);
    log.Clear();
    p.LevelUpSkill_Func(0, -1);
    EXPECT_EQ(p.GetSkillLevel_Func(0), 20);
    EXPECT_TRUE(log.Contains("Bug : 스킬 레벨이 최대치에 도달했음에도 레벨업이 발생함"));
    p.LevelUpSkill_Func(0, 25);  // set explicitly: the message, and the level stays set
    EXPECT_EQ(p.GetSkillLevel_Func(0), 25);
    EXPECT_EQ(Saved("Skill_0_Level"), 25);

    // Slot 3 chooses between skills 6 and 7: false gives 7 and true gives 6, and the later choice
    // replaces the earlier one in the store.
    p.SelectSkill_Func(3, false);
    EXPECT_EQ(p.selectSkillIDArr[3], 7);
    EXPECT_EQ(Saved("Skill_3_SkillID"), 7);
    p.SelectSkill_Func(3, true);
    EXPECT_EQ(Saved("Skill_3_SkillID"), 6);
}

// A kind or a skill is won on the victory of its unlockLevel stage; at the next start it is owned
// exactly when that stage has been cleared, and the first units and skill stay owned.
TEST_F(ProfileTest, OwnershipAtTheNextStartFollowsClearedStages) {
    const int skillStage = db.skillDataArr()[1].unlockLevel;  // the reward of that stage's victory
    const int unitStage = db.unitDataObjArr()[2].unlockLevel;
    // The rows stand on both sides of each threshold, since reaching the unlock stage itself is
    // what counts. If the skill needed stage 3 and the unit stage 5, progress 4 would give the
    // skill and not the unit, and progress 5 both. Comparing the two stages inside the rows keeps
    // the expectations right whichever comes first.
    struct Case {
        int progress;
        bool skill1, unit2;
    } cases[] = {{0, false, false},
                 {skillStage - 1, false, skillStage - 1 >= unitStage},
                 {skillStage, true, skillStage >= unitStage},
                 {unitStage - 1, unitStage - 1 >= skillStage, false},
                 {unitStage, unitStage >= skillStage, true}};
    for (const Case& c : cases) {
        Player_Data::Instance->SetStageID_Func(BattleType::Normal, c.progress);
        game.Restart();
        const Player_Data& q = *Player_Data::Instance;
        EXPECT_TRUE(q.skillDataArr[0].isUnlock) << c.progress;
        EXPECT_EQ(q.skillDataArr[1].isUnlock, c.skill1) << c.progress;
        EXPECT_TRUE(q.playerUnitDataArr[0].isHave && q.playerUnitDataArr[1].isHave) << c.progress;
        EXPECT_EQ(q.playerUnitDataArr[2].isHave, c.unit2) << c.progress;
    }
    // Just before the granting stage, its victory's reward is a new skill, not a second one.
    Player_Data::Instance->SetStageID_Func(BattleType::Normal, skillStage - 1);
    game.Restart();
    LogCapture log;
    Player_Data::Instance->UnlockSkill_Func(1);
    EXPECT_TRUE(log.Bugs().empty());
    EXPECT_TRUE(Player_Data::Instance->skillDataArr[1].isUnlock);
}

TEST_F(ProfileTest, DrinksArmOnlyWithStockAndTheLastOneDisarms) {
    EXPECT_FALSE(p.SetDrinkUse_Func(DrinkType::Gold, true));
    EXPECT_FALSE(p.CheckDrinkUse_Func(DrinkType::Gold));
    p.AddDrink_Func(ToValue(DrinkType::Gold), 1);
    EXPECT_TRUE(p.SetDrinkUse_Func(DrinkType::Gold, true));
    EXPECT_TRUE(p.CheckDrinkUse_Func(DrinkType::Gold));
    p.UseDrink_Func(DrinkType::Gold);
    EXPECT_EQ(p.GetDrinkNum_Func(DrinkType::Gold), 0);
    EXPECT_FALSE(p.CheckDrinkUse_Func(DrinkType::Gold));
    EXPECT_EQ(Saved("Drink_0_HaveNum"), 0);
    LogCapture log;
    p.UseDrink_Func(DrinkType::Mana);
    EXPECT_TRUE(log.Contains("Bug : 다음 드링크의 재고가 없습니다.Mana"));
}

TEST_F(ProfileTest, NewPlayersRosterPartyAndInventory) {
    EXPECT_EQ(p.partyUnitIdArr, (std::array<std::int32_t, 5>{0, -1, -1, -1, -1}));
    ASSERT_EQ(p.playerUnitDataArr.size(), static_cast<std::size_t>(db.GetUnitMaxNum_Func()));
    for (const PlayerUnit_ClassData& u : p.playerUnitDataArr) {
        EXPECT_EQ(u.isHave, u.unitID <= 1) << u.unitID;
        // Integer division: an unlock level of 7 gives 7 / 3 + 1 = 3. It holds for units the
        // player does not own as well.
        EXPECT_EQ(u.unitLevel, db.unitDataObjArr()[u.unitID].unlockLevel / 3 + 1);
        EXPECT_EQ(u.FoodLevel(0) + u.FoodLevel(1) + u.FoodLevel(2) + u.FoodLevel(3), 4);
    }
    EXPECT_EQ(p.inventoryFoodDataArr[0].count, 1);
    p.AddFood_Func(2, 5);  // always exactly one
    EXPECT_EQ(p.inventoryFoodDataArr[2].count, 1);
    EXPECT_EQ(Saved("Inventory_2_FoodLevel"), 1);

    LogCapture log;
    // The slot comes first and the unit second, so unit 1 joins slot 1 and the next call tries to
    // take unit 0 out of that slot.
    p.JoinParty_Func(1, 1);
    p.DisbandParty_Func(1, 0);  // the wrong unit: memory keeps it, the save empties the slot
    EXPECT_TRUE(log.Contains("Bug : 파티해제하려는 유닛과 기존 파티 유닛이 서로 정보가 다릅니다."));
    EXPECT_EQ(p.partyUnitIdArr[1], 1);
    EXPECT_EQ(Saved("Party_Member_1_UnitID"), -1);
}

TEST_F(ProfileTest, UnitFiguresFollowLevelFoodsAndTheFood3Table) {
    PlayerUnit_ClassData& u1 = p.playerUnitDataArr[1];
    const Unit_Data& r1 = db.unitDataArr()[1];
    // Food 3 changes a different figure for different units: at level 4 it raises unit 1's spawn
    // limit by 6, and at level 2 it shortens unit 9's spawn interval by 6.
    p.SetUnitFoodLevel_Func(u1, 3, 4, false);
    EXPECT_EQ(u1.spawnNum_Limit_RelativeLevel, r1.spawnNum_Limit + 6);
    EXPECT_EQ(Saved("1unitFood3Level"), 4);

    PlayerUnit_ClassData& u9 = p.playerUnitDataArr[9];
    p.SetUnitFoodLevel_Func(u9, 3, 2, false);
    EXPECT_FLOAT_EQ(u9.spawnInterval_RelativeLevel, db.unitDataArr()[9].spawnInterval - 6);

    PlayerUnit_ClassData& u0 = p.playerUnitDataArr[0];
    p.SetUnitFoodLevel_Func(u0, 0, 2, false);
    p.SetUnitLevel_Func(u0, 3, false);
    float P = db.allyUnit_LevelPerBonus;
    // Unit level 3 adds two steps and food 0 at level 2 adds one, and the steps are summed before
    // multiplying. With P at 0.1 the factor is 1.3, not 1.2 * 1.1 = 1.32.
    EXPECT_FLOAT_EQ(u0.healthPoint_RelativeLevel, db.unitDataArr()[0].healthPoint * (P * 2 + P * 1 + 1));
    EXPECT_EQ(Saved("Unit_0_Level"), 3);
}

}  // namespace
