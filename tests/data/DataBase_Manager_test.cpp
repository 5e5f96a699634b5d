/*
 * Checks how the catalogue turns loaded content into the records the game reads: figures are
 * copied, percentages become fractions, ids become positions and names follow the language. Most
 * tests load the authored content, some change a few values first, and then compare the records
 * with the templates after Load. The sample tables are separate: they are filled by registration
 * after loading, and a lookup that finds nothing logs a bug and returns a neutral value. The
 * reward record at the end needs no catalogue.
 */
#include <gtest/gtest.h>

#include "core/TranslationSystem_Manager.h"
#include "data/ContentLoader.h"
#include "data/DataBase_Manager.h"
#include "platform/log.h"

namespace {

ContentData RealContent() {
    ContentData c;
    std::string error;
    EXPECT_TRUE(LoadContent(DefaultContentDir(), c, error)) << error;
    return c;
}

// Samples belong to the characters module; the catalogue only stores the pointers.
Unit_Script* FakeSample(int& slot) { return reinterpret_cast<Unit_Script*>(&slot); }

class DataBaseTest : public testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests of this fixture can
    // count on a loaded catalogue.
    void SetUp() override { ASSERT_TRUE(db.Load(RealContent())); }
    DataBase_Manager db;
};

}  // namespace

TEST_F(DataBaseTest, RecordsCopyTheTemplatesFigures) {
    EXPECT_EQ(DataBase_Manager::Instance, &db);
    const ContentData& c = db.content();
    ASSERT_EQ(db.GetUnitMaxNum_Func(), static_cast<int>(c.units.size()));
    ASSERT_EQ(db.GetMonsterMaxNum_Func(), static_cast<int>(c.monsters.size()));
    // The record keeps the current figure and the starting one side by side, both filled from the
    // template's maximum. The spawn limit is a whole number in the one and a float in the other.
    for (std::size_t i = 0; i < c.units.size(); ++i) {
        const Unit_Data& r = db.unitDataArr()[i];
        const UnitTemplate_Data& t = c.units[i];
        EXPECT_EQ(r.unitId, static_cast<int>(i));
        EXPECT_EQ(r.groupType, GroupType::Ally);
        EXPECT_FLOAT_EQ(r.healthPoint, t.healthPoint_Max);
        EXPECT_FLOAT_EQ(r.init_healthPoint, t.healthPoint_Max);
        EXPECT_FLOAT_EQ(r.attackRate, t.attackRate_Max);
        EXPECT_FLOAT_EQ(r.shootSpeed, t.shootTime);
        EXPECT_EQ(r.spawnNum_Limit, t.spawnNum_Limit);
        EXPECT_FLOAT_EQ(r.init_spawnNum_Limit, static_cast<float>(t.spawnNum_Limit));
        EXPECT_EQ(r.unitSprite, t.unitSprite);
        // A unit without a card picture of its own shows its unit picture on the card.
        EXPECT_EQ(r.cardSprite, t.cardSprite.empty() ? t.unitSprite : t.cardSprite);
    }
    for (const Unit_Data& m : db.monsterDataArr()) EXPECT_EQ(m.groupType, GroupType::Enemy);
    // The hero is kept outside the unit list and carries the id 999, which is not a position in
    // it.
    EXPECT_EQ(db.heroData().unitId, 999);
    EXPECT_EQ(db.heroData().groupType, GroupType::Ally);
    EXPECT_FLOAT_EQ(db.heroData().healthPoint, c.hero.healthPoint_Max);
    EXPECT_FLOAT_EQ(db.chickenHouseHp_Default, c.house.healthPoint_Max);
    EXPECT_FLOAT_EQ(db.hero_LevelPerBonus, c.tuning.hero_LevelPerBonus);
    EXPECT_EQ(db.skillDataArr()[6].skillVarArr.size(), c.skills[6].skillVarArr.size());
}

// Load multiplies by 0.01, so an authored 25 becomes 0.25 and 2000 becomes 20. Code that reads the
// record must not divide by 100 again.
TEST(DataBase, DrinkEffectIsTheAuthoredPercentageAsAFraction) {
    ContentData c = RealContent();
    c.drinks[1].effectValue = 25;
    c.drinks[3].effectValue = 2000;
    DataBase_Manager db;
    ASSERT_TRUE(db.Load(std::move(c)));
    EXPECT_FLOAT_EQ(db.drinkDataArr()[1].effectValue, 0.25f);
    EXPECT_FLOAT_EQ(db.drinkDataArr()[3].effectValue, 20.0f);
}

// Zero means that no offset was authored: unit 2 then takes its image height of 0.75, while unit 3
// keeps its own 0.4 and ignores the 0.9.
TEST(DataBase, PictureOffsetFallsBackToTheImageHeight) {
    ContentData c = RealContent();
    c.units[2].imagePivotAxisY = 0;
    c.units[2].imageLocalY = 0.75f;
    c.units[3].imagePivotAxisY = 0.4f;
    c.units[3].imageLocalY = 0.9f;
    DataBase_Manager db;
    ASSERT_TRUE(db.Load(std::move(c)));
    EXPECT_FLOAT_EQ(db.unitDataArr()[2].imagePivotAxisY, 0.75f);
    EXPECT_FLOAT_EQ(db.unitDataArr()[3].imagePivotAxisY, 0.4f);
}

TEST(DataBase, FoodAndTrophyIdsBecomeTheirPositions) {
    ContentData c = RealContent();
    // These ids deliberately disagree with the positions 3 and 2, to show that Load overwrites
    // them in both the records and the stored templates.
    c.foods[3].foodId = 17;
    c.trophies[2].trophyID = 9;
    DataBase_Manager db;
    ASSERT_TRUE(db.Load(std::move(c)));
    EXPECT_EQ(db.foodDataArr()[3].foodId, 3);
    EXPECT_EQ(db.foodDataObjArr()[3].foodId, 3);
    EXPECT_EQ(db.trophyDataArr()[2].trophyID, 2);
    EXPECT_EQ(db.trophyObjArr()[2].trophyID, 2);
}

TEST(DataBase, TextsStayValidAfterTheLoadedContentIsGone) {
    DataBase_Manager db;
    std::string expected;
    {
        // The inner block ends the life of the loaded content before the record is read, and
        // expected is copied before c is moved from.
        ContentData c = RealContent();
        expected = c.units[5].charNameArr[1];
        ASSERT_TRUE(db.Load(std::move(c)));
    }
    // Records are copied freely (every spawn copies one); their texts must not dangle.
    const Unit_Data copy = db.unitDataArr()[5];
    EXPECT_EQ(copy.charNameArr[1], expected);
    EXPECT_EQ(copy.charNameArr[7], "") << "an unknown language reads as empty";
}

TEST_F(DataBaseTest, SampleLookupsReturnRegisteredSamples) {
    // Only the addresses of these variables are used, as pointers that can be told apart; they are
    // compared and never dereferenced.
    int a = 0, b = 0;
    db.SetUnitClass_Func(3, FakeSample(a), nullptr);
    db.SetMonsterClass_Func(7, FakeSample(b), nullptr);
    LogCapture log;
    EXPECT_EQ(db.GetUnitClass_Func(3), FakeSample(a));
    EXPECT_EQ(db.GetMonsterClass_Func(7), FakeSample(b));
    EXPECT_TRUE(log.Bugs().empty());
    // A later registration of the same id replaces the sample.
    db.SetUnitClass_Func(3, FakeSample(b), nullptr);
    EXPECT_EQ(db.GetUnitClass_Func(3), FakeSample(b));
}

TEST_F(DataBaseTest, OutOfRangeLookupsLogABugAndGiveNeutralResults) {
    int a = 0;
    db.SetUnitClass_Func(0, FakeSample(a), nullptr);
    const std::string unitBug = "Bug : 유닛ID가 설정치를 벗어났슴다";
    const std::string monsterBug = "Bug : 몬스터ID가 설정치를 벗어났슴다";
    // neutral makes the call and tells whether its result was the harmless one. The two register
    // cases have nothing to return and always give true, so for them the logged bug is the real
    // check.
    struct Case {
        const char* label;
        std::function<bool()> neutral;
        std::string bug;
    };
    // An id in range but without a registered sample gets the same message as an id out of range.
    // GetMonsterMaxNum_Func() is the first id past the end, the nearest one that must be refused.
    const std::vector<Case> cases = {
        {"unit without sample", [&] { return db.GetUnitClass_Func(1) == nullptr; }, unitBug},
        {"unit id too large", [&] { return db.GetUnitClass_Func(99) == nullptr; }, unitBug},
        {"unit id negative", [&] { return db.GetUnitClass_Func(-1) == nullptr; }, unitBug},
        {"monster without sample", [&] { return db.GetMonsterClass_Func(0) == nullptr; }, monsterBug},
        {"monster type of unknown id", [&] { return db.GetMonsterType_Func(db.GetMonsterMaxNum_Func()) == MonsterType::None; }, monsterBug},
        {"name of unknown unit", [&] { return db.GetUnitName_Func(15).empty(); }, unitBug},
        {"name of unknown food", [&] { return db.GetFoodName_Func(-3).empty(); }, "Bug : 음식ID가 설정치를 벗어났슴다"},
        {"register unit out of range", [&] { db.SetUnitClass_Func(15, FakeSample(a), nullptr); return true; }, unitBug},
        {"register monster out of range", [&] { db.SetMonsterClass_Func(-1, FakeSample(a), nullptr); return true; }, monsterBug},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the count at the one bug that this call caused.
        LogCapture log;
        EXPECT_TRUE(c.neutral()) << c.label;
        ASSERT_EQ(log.Bugs().size(), 1u) << c.label;
        EXPECT_EQ(log.Bugs()[0], c.bug) << c.label;
    }
    // The refused registrations left nothing behind.
    LogCapture log;
    EXPECT_EQ(db.GetUnitClass_Func(15), nullptr);
    // The sample registered at the start is still there, so the refused registrations did not land
    // on a valid id.
    EXPECT_EQ(db.GetUnitClass_Func(0), FakeSample(a));
}

TEST_F(DataBaseTest, MonsterTypeComesFromTheKind) {
    for (int i = 0; i < db.GetMonsterMaxNum_Func(); ++i)
        EXPECT_EQ(db.GetMonsterType_Func(i), db.monsterDataObjArr()[static_cast<std::size_t>(i)].monsterType);
    EXPECT_EQ(db.GetMonsterType_Func(7), MonsterType::Boss);
}

TEST(DataBase, NamesFollowTheLanguageOfTheTranslationTables) {
    // The manager has to exist and have its language before Load, because some texts are fixed
    // during loading.
    TranslationSystem_Manager translation;
    translation.Init_Func("en_US.UTF-8");
    ContentData c = RealContent();
    // Copied before c is moved into Load, since c cannot be relied on to hold them afterwards.
    const Texts unit0 = c.units[0].charNameArr, food4 = c.foods[4].nameArr, hero = c.hero.charNameArr;
    const Texts goodsLine = c.storeGoods[4].goodsDescLine0;
    DataBase_Manager db;
    ASSERT_TRUE(db.Load(std::move(c)));
    EXPECT_EQ(db.GetUnitName_Func(0), unit0[1]);
    EXPECT_EQ(db.GetFoodName_Func(4), food4[1]);
    EXPECT_EQ(db.heroData().unitName, hero[1]);
    EXPECT_EQ(db.storeDataArr()[8].goodsDescArr[0], goodsLine[1]);
    // The unit's name is looked up on each call and changes with the language, while the hero's
    // name was stored by Load in English and stays so.
    translation.languageTypeID = 0;
    EXPECT_EQ(db.GetUnitName_Func(0), unit0[0]);
    EXPECT_EQ(db.heroData().unitName, hero[1]) << "the hero's name is fixed at start-up";
}

TEST_F(DataBaseTest, StoreGoodsSitAtTheirStoreDataIds) {
    // Places 0 to 3 hold no goods and the 12 authored goods take the rest, which makes 16. The
    // place comes from storeDataID, not from the order in the file.
    ASSERT_EQ(db.storeDataArr().size(), 16u);
    for (int id = 0; id < 4; ++id) EXPECT_EQ(db.storeDataArr()[static_cast<std::size_t>(id)].storeGoodsType, StoreGoodsType::None);
    for (const StoreGoods_Data& g : db.content().storeGoods) {
        const Store_Data& s = db.storeDataArr()[static_cast<std::size_t>(g.storeDataID)];
        EXPECT_EQ(s.storeDataID, g.storeDataID);
        EXPECT_EQ(s.storeGoodsType, g.storeGoodsType);
        EXPECT_EQ(s.costValue, g.costValue);
        EXPECT_EQ(s.goodsDescArr.size(), 2u) << "the store writes line 1 at set-up";
    }
    EXPECT_EQ(db.storeDataArr()[8].storeGoodsType, StoreGoodsType::FoodBox);
    EXPECT_EQ(db.storeDataArr()[12].storeGoodsType, StoreGoodsType::Drink);
}

TEST_F(DataBaseTest, InconsistentContentIsRefusedAndTheCatalogueKept) {
    ContentData c = RealContent();
    c.units.pop_back();
    // Taken before the refused load so that it can be compared afterwards. A unit is missing, so
    // Load has to find the fault before it replaces anything.
    const std::string name0 = db.GetUnitName_Func(0);
    LogCapture log;
    EXPECT_FALSE(db.Load(std::move(c)));
    // The refusal is one line at level Error and repeats the loader's message, so the same wording
    // serves content read from files and content changed in memory.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains("units.json: units: expected 15 entries, found 14")) << log.Lines()[0].text;
    EXPECT_EQ(db.GetUnitMaxNum_Func(), 15);
    EXPECT_EQ(db.GetUnitName_Func(0), name0);
}

TEST(RewardData, SetDataFillsAllThreeAndAmountCanChange) {
    Reward_Data r;
    r.SetData_Func(RewardType::Wealth, ToValue(WealthType::Gold), 2250);
    EXPECT_EQ(r.rewardType, RewardType::Wealth);
    EXPECT_EQ(r.rewardID, 0);
    EXPECT_EQ(r.rewardAmount, 2250);
    // The amount is replaced, not added to: 2250 becomes 10.
    r.SetRewardAmount_Func(10);
    EXPECT_EQ(r.rewardAmount, 10);
}
