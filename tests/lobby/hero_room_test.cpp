// The hero room: one skill chosen per grade and saved, skill level-ups for minerals with "MAX" at
// 20, the banner's lock, and descriptions filled with the figures the battle uses.
#include <gtest/gtest.h>

#include <string>

#include "data/DataBase_Manager.h"
#include "lobby/HeroManagement_Script.h"
#include "lobby/SkillCard_Script.h"
#include "lobby/SkillInfo_Script.h"
#include "platform/text_format.h"
#include "room_fixture.h"
#include "skills/Skill_Parent.h"

namespace {

class HeroRoom : public RoomTest {
protected:
    HeroManagement_Script& room() { return *dynamic_cast<HeroManagement_Script*>(lobby().heroManagementClass); }
    void Open() {
        lobby().Enter_Func("HeroManagement");
        Seconds(0.5f);
    }
    void SetMinerals(int m) { profile().AddWealth_Func(WealthType::Mineral, m - profile().mineralValue); }
    int InitCost(int skill) { return DataBase_Manager::Instance->skillDataArr()[static_cast<std::size_t>(skill)].upgradeInitCost; }
};

TEST_F(HeroRoom, SkillCostsGrowTenALevelAndStopAtMax) {
    Open();
    Tap("HeroManagement/Cards/0");
    struct Case {
        int level;
        std::string cost;
    };
    for (const Case& c : {Case{1, std::to_string(InitCost(0))}, Case{19, std::to_string(InitCost(0) + 180)}, Case{20, "MAX"}}) {
        profile().LevelUpSkill_Func(0, c.level);
        room().PrintCardInfo_Func(room().selectCardClass);
        EXPECT_EQ(TextAt("HeroManagement/SkillInfo/Upgrade/Cost/Text"), c.cost) << c.level;
    }
    // At 20 the button does nothing, whatever the minerals.
    SetMinerals(5000);
    Tap("HeroManagement/SkillInfo/Upgrade");
    Seconds(0.6f);
    EXPECT_EQ(Saved("Skill_0_Level"), 20);
    EXPECT_EQ(Saved("Wealth_Mineral"), 5000);
}

TEST_F(HeroRoom, ALevelUpPaysOnceForTwoQuickPressesAndIsSaved) {
    Open();
    Tap("HeroManagement/Cards/0");
    const int cost = InitCost(0);
    SetMinerals(cost * 3);
    Tap("HeroManagement/SkillInfo/Upgrade");
    Tap("HeroManagement/SkillInfo/Upgrade");  // within the banner's 0.5 s
    Frames(2);
    EXPECT_EQ(Saved("Skill_0_Level"), 2);
    EXPECT_EQ(Saved("Wealth_Mineral"), cost * 2);
    EXPECT_NE(TextAt("HeroManagement/SkillInfo/Name").find("Lv.2"), std::string::npos);
    Seconds(0.6f);
    // Not enough for the next level: nothing changes and the button greys.
    SetMinerals(cost);  // the next level costs cost + 10
    Tap("HeroManagement/SkillInfo/Upgrade");
    Seconds(0.6f);
    EXPECT_EQ(Saved("Skill_0_Level"), 2);
    EXPECT_EQ(Saved("Wealth_Mineral"), cost);
    EXPECT_LT(Get<Image>("HeroManagement/SkillInfo/Upgrade")->color.r, 0.5f);
}

TEST_F(HeroRoom, PressingACardChoosesItForItsGradeAndLockedCardsOnlyPunch) {
    StartAtProgress(30);  // skills 0..3 owned (stages 1, 7, 17, 27 cleared), 4 (stage 37) still locked
    Open();
    struct Case {
        int card, grade, saved;
    };
    for (Case c : {Case{1, 0, 1}, Case{0, 0, 0}, Case{3, 1, 3}, Case{2, 1, 2}}) {
        Tap("HeroManagement/Cards/" + std::to_string(c.card));
        EXPECT_EQ(Saved("Skill_" + std::to_string(c.grade) + "_SkillID"), c.saved) << c.card;
        EXPECT_EQ(profile().selectSkillIDArr[static_cast<std::size_t>(c.grade)], c.saved);
        EXPECT_TRUE(At("HeroManagement/Grades/" + std::to_string(c.grade) + (c.card % 2 == 0 ? "/Select0" : "/Select1"))->activeSelf());
    }
    EXPECT_EQ(TextAt("HeroManagement/Cards/4/Lock/Condition"), "Stage 37");
    EXPECT_TRUE(At("HeroManagement/Grades/2/Lock")->activeSelf());
    Tap("HeroManagement/Cards/4");
    EXPECT_EQ(Saved("Skill_2_SkillID"), -1);
    EXPECT_NE(room().selectCardClass->cardID, 4);
    // The choice survives a restart and is shown again.
    game->Stop();
    Start();
    EXPECT_EQ(profile().selectSkillIDArr[1], 2);
    Open();
    EXPECT_TRUE(At("HeroManagement/Grades/1/Select0")->activeSelf());
}

TEST_F(HeroRoom, DescriptionsShowTheFiguresOfTheSkillsLevel) {
    // The battle's figure at level L is init + upgrade × (L − 1); the room describes the same.
    const Skill_Data& grenade = DataBase_Manager::Instance->skillDataArr()[0];
    ASSERT_GE(grenade.skillVarArr.size(), 2u);
    std::array<float, 10> v = SkillInfo_Script::PlaceholderValues(0, 4);
    EXPECT_FLOAT_EQ(v[0], grenade.skillVarArr[0].initValue + 3 * grenade.skillVarArr[0].upgradeValue);
    EXPECT_FLOAT_EQ(v[1], grenade.skillVarArr[1].initValue + 3 * grenade.skillVarArr[1].upgradeValue);
    for (std::size_t i = grenade.skillVarArr.size(); i < v.size(); ++i) EXPECT_EQ(v[i], 0) << i;
    // The same figure as the skill in battle at that level.
    profile().LevelUpSkill_Func(0, 4);
    Skill_Parent* skill = profile().skillDataArr[0].skillParentClass;
    ASSERT_NE(skill, nullptr);
    skill->BattleEnter_Func();
    EXPECT_FLOAT_EQ(skill->SkillVarAt_Func(0).recentValue, v[0]);
    Open();
    Tap("HeroManagement/Cards/0");
    const std::string desc = TextAt("HeroManagement/SkillInfo/Desc");
    EXPECT_NE(desc.find(FormatFloat(v[0], "N0")), std::string::npos) << desc;
    EXPECT_NE(desc.find(FormatFloat(v[1], "N0") + "%"), std::string::npos) << desc;
    EXPECT_EQ(desc.find('{'), std::string::npos) << desc;
}

}  // namespace
