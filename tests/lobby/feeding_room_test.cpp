// The feeding room: level-up costs and payment, the food columns with their caps and "MAX", the
// banner's lock against a double press, and the hand-back to the room that opened it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/DataBase_Manager.h"
#include "lobby/FeedingRoom_Script.h"
#include "lobby/HeroManagement_Script.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/RoomWidgets.h"
#include "room_fixture.h"

namespace {

class FeedingRoom : public RoomTest {
protected:
    FeedingRoom_Script& room() { return *dynamic_cast<FeedingRoom_Script*>(lobby().feedingRoomClass); }
    PartySetting_Script& party() { return *dynamic_cast<PartySetting_Script*>(lobby().partySettingClass); }
    // Opens the feeding room for unit `unit` from the party room, as the feed button does.
    void OpenForUnit(int unit) {
        lobby().Enter_Func("PartySetting");
        Seconds(0.5f);
        Tap("PartySetting/Cards/" + std::to_string(unit));
        Seconds(0.5f);
        Tap("PartySetting/Feed");
        Seconds(0.8f);
        ASSERT_TRUE(room().isActive);
    }
    void OpenForHero() {
        lobby().Enter_Func("HeroManagement");
        Seconds(0.5f);
        Tap("HeroManagement/Feed");
        Seconds(0.8f);
        ASSERT_TRUE(room().isActive);
    }
    void SetGold(int gold) { profile().AddWealth_Func(WealthType::Gold, gold - profile().goldValue); }
    int Count(int food) { return profile().inventoryFoodDataArr[static_cast<std::size_t>(food)].count; }
    void GiveFood(int food, int n) {
        for (int i = 0; i < n; ++i) profile().AddFood_Func(food, 1);
    }
    int NeedFood(int unit, int column) {
        const UnitTemplate_Data& t = DataBase_Manager::Instance->unitDataObjArr()[static_cast<std::size_t>(unit)];
        const int ids[4] = {t.NeedCommonFood1, t.NeedCommonFood2, t.NeedRareFood, t.NeedLegendFood};
        return ids[column];
    }
};

TEST_F(FeedingRoom, LevelUpCostsGrowWithTheLevel) {
    struct Case {
        int unit, level, cost;
    };
    // The hero: 2,000 + 2,000 per level above 1. Unit 0 (base 500, +250 a level).
    OpenForHero();
    for (Case c : {Case{999, 1, 2000}, Case{999, 5, 10000}}) EXPECT_EQ(room().LevelUpCost(c.level), c.cost) << c.level;
    EXPECT_EQ(TextAt("FeedingRoom/LevelUp/Cost/Text"), "2,000");
    lobby().Exit_Func(LobbyState::FeedingRoom);
    Seconds(0.8f);
    lobby().Exit_Func(LobbyState::HeroManagement);
    OpenForUnit(0);
    for (Case c : {Case{0, 1, 500}, Case{0, 3, 1000}}) EXPECT_EQ(room().LevelUpCost(c.level), c.cost) << c.level;
}

TEST_F(FeedingRoom, ADoublePressWithinTheBannerPaysOnceAndExactGoldLevelsToZero) {
    OpenForUnit(0);
    SetGold(100000);
    const int first = room().LevelUpCost(-1);
    Tap("FeedingRoom/LevelUp/Button");
    Tap("FeedingRoom/LevelUp/Button");  // still inside the banner's 0.5 s
    Frames(2);
    EXPECT_EQ(profile().playerUnitDataArr[0].unitLevel, 2);
    EXPECT_EQ(Saved("Unit_0_Level"), 2);
    EXPECT_EQ(Saved("Wealth_Gold"), 100000 - first);
    EXPECT_EQ(TextAt("PartySetting/Info/Name"), "Lv.2 Raptor");  // the opening room's figures follow
    Seconds(0.6f);
    // With exactly the cost the level-up leaves no gold; the next cost turns red and a press
    // changes nothing.
    const int cost = room().LevelUpCost(-1);
    SetGold(cost);
    Tap("FeedingRoom/LevelUp/Button");
    Seconds(0.6f);
    EXPECT_EQ(Saved("Unit_0_Level"), 3);
    EXPECT_EQ(Saved("Wealth_Gold"), 0);
    EXPECT_GT(Get<Text>("FeedingRoom/LevelUp/Cost/Text")->color.r, 0.7f);
    Tap("FeedingRoom/LevelUp/Button");
    Seconds(0.6f);
    EXPECT_EQ(Saved("Unit_0_Level"), 3);
}

TEST_F(FeedingRoom, FeedingEatsOneFoodAndRaisesItsColumnsLevel) {
    const int food = NeedFood(0, 0);
    if (Count(food) == 0) GiveFood(food, 1);
    ASSERT_EQ(Count(food), 1);  // the last piece
    if (const int other = NeedFood(0, 1); other != food && Count(other) == 0) GiveFood(other, 1);
    const int before = Count(food);
    OpenForUnit(0);
    Tap("FeedingRoom/Columns/0/Button");
    Frames(2);
    EXPECT_EQ(Count(food), before - 1);
    EXPECT_EQ(Saved("Inventory_" + std::to_string(food) + "_FoodLevel"), before - 1);
    EXPECT_EQ(Saved("0unitFood0Level"), 2);
    EXPECT_EQ(TextAt("FeedingRoom/Columns/0/Level"), "Lv.2");
    Seconds(0.6f);
    // The last piece eaten: the column greys, the pantry hides its count, and a press does nothing.
    EXPECT_LT(Get<Image>("FeedingRoom/Columns/0/Button")->color.r, 0.5f);
    EXPECT_GT(Get<Text>("FeedingRoom/Columns/0/Button/Label")->color.r, 0.9f) << "a dark caption on the greyed button";
    EXPECT_LT(Get<Text>("FeedingRoom/Columns/1/Button/Label")->color.r, 0.5f) << "the caption of a button that feeds stays dark";
    EXPECT_FALSE(At("FeedingRoom/Pantry/Items/" + std::to_string(food) + "/Count")->activeSelf());
    Tap("FeedingRoom/Columns/0/Button");
    Seconds(0.6f);
    EXPECT_EQ(Saved("0unitFood0Level"), 2);
}

// Twenty foods laid out by their touch pitch: each drawn on the sheet inside its rim, clear of the
// food columns, row by row in food order, and a tap on one names that food.
TEST_F(FeedingRoom, ThePantryShowsEveryFoodOnTheSheetInOrderAndATapNamesIt) {
    OpenForUnit(0);
    CanvasLayout layout;
    layout.Build(game->engine().scene(), nullptr);
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    auto box = [&](const std::string& path) {
        const SceneObject* o = At(path);
        for (const UiNode& n : layout.nodes())
            if (n.object == o) {
                const Vector2 a = n.toCanvas.Apply({n.rect.x, n.rect.y});
                const Vector2 c = n.toCanvas.Apply({n.rect.x + n.rect.width, n.rect.y + n.rect.height});
                return Box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
            }
        ADD_FAILURE() << path << " is not laid out";
        return Box{};
    };
    const Box sheet = box("FeedingRoom/Sheet");
    constexpr float kRim = 20;  // the sheet's drawn rim
    const auto& foods = DataBase_Manager::Instance->foodDataArr();
    ASSERT_GE(foods.size(), 20u);
    Box last;
    for (int f = 0; f < 20; ++f) {
        SCOPED_TRACE(f);
        const std::string item = "FeedingRoom/Pantry/Items/" + std::to_string(f);
        const Box b = box(item);
        EXPECT_TRUE(b.x0 >= sheet.x0 + kRim && b.x1 <= sheet.x1 - kRim && b.y0 >= sheet.y0 + kRim && b.y1 <= sheet.y1 - kRim);
        for (int k = 0; k < 4; ++k) {
            const Box c = box("FeedingRoom/Columns/" + std::to_string(k));
            EXPECT_FALSE(b.x0 < c.x1 && c.x0 < b.x1 && b.y0 < c.y1 && c.y0 < b.y1) << "under column " << k;
        }
        if (f > 0) {
            const bool sameRow = std::abs(b.y0 - last.y0) < 1, nextRow = std::abs(b.y0 - last.y0) >= b.y1 - b.y0;
            EXPECT_TRUE((sameRow && b.x0 >= last.x1) || (nextRow && b.x0 < last.x0)) << "out of order";
        }
        last = b;
        Tap(item);
        EXPECT_EQ(TextAt("FeedingRoom/FoodText"), PickText(foods[static_cast<std::size_t>(f)].nameArr, RoomWidgets::Lang()));
    }
}

TEST_F(FeedingRoom, TheRareAndLegendaryColumnsStopAboveTheirCaps) {
    struct Case {
        int column, startLevel, capReached;
    };
    for (Case c : {Case{2, 50, 51}, Case{3, 10, 11}}) {
        SCOPED_TRACE(c.column);
        PlayerUnit_ClassData& unit = profile().playerUnitDataArr[0];
        profile().SetUnitFoodLevel_Func(unit, c.column, static_cast<float>(c.startLevel), true);
        const int food = NeedFood(0, c.column);
        GiveFood(food, 3);
        OpenForUnit(0);
        const std::string column = "FeedingRoom/Columns/" + std::to_string(c.column);
        EXPECT_NE(TextAt(column + "/Caption"), "MAX");
        Tap(column + "/Button");
        Seconds(0.6f);
        EXPECT_EQ(Saved("0unitFood" + std::to_string(c.column) + "Level"), c.capReached);
        EXPECT_EQ(TextAt(column + "/Caption"), "MAX");
        const int left = Count(food);
        Tap(column + "/Button");
        Seconds(0.6f);
        EXPECT_EQ(Count(food), left);
        EXPECT_EQ(Saved("0unitFood" + std::to_string(c.column) + "Level"), c.capReached);
        lobby().Exit_Func(LobbyState::FeedingRoom);
        Seconds(0.8f);
        lobby().Exit_Func(LobbyState::PartySetting);
    }
}

TEST_F(FeedingRoom, TheHeroEatsNoFoodAndClosingHandsBackToTheOpeningRoom) {
    GiveFood(0, 2);
    OpenForHero();
    EXPECT_FALSE(At("FeedingRoom/Columns/0")->activeSelf());
    room().BtnFood_UpgradeFunc(0);
    EXPECT_EQ(Count(0), 3);
    SetGold(2000);
    Tap("FeedingRoom/LevelUp/Button");
    Seconds(0.6f);
    EXPECT_EQ(Saved("Hero_Level"), 2);
    EXPECT_EQ(TextAt("HeroManagement/Info/Name").substr(0, 4), "Lv.2");
    auto& hero = *dynamic_cast<HeroManagement_Script*>(lobby().heroManagementClass);
    EXPECT_FALSE(hero.SceneActive);
    Tap("FeedingRoom/Back");
    Frames(6);
    // Closing plays the opening backwards from its end: the sheet slides away before it hides.
    EXPECT_TRUE(room().gameObject()->activeSelf());
    EXPECT_GT(room().transform().localPosition().x, 50.f);
    Seconds(0.8f);
    EXPECT_FALSE(room().isActive);
    EXPECT_FALSE(room().gameObject()->activeSelf());
    EXPECT_TRUE(hero.SceneActive);  // after its return animation
    EXPECT_TRUE(At("Wealth")->activeInHierarchy());
    // The same from the party room: the wealth display stays shown there too.
    lobby().Exit_Func(LobbyState::HeroManagement);
    OpenForUnit(1);
    Tap("FeedingRoom/Back");
    Seconds(0.8f);
    EXPECT_TRUE(party().SceneActive);
    EXPECT_TRUE(At("Wealth")->activeInHierarchy());
}

TEST_F(FeedingRoom, TheBackKeyClosesTheFeedingRoomFirstThenTheRoomUnderIt) {
    OpenForUnit(0);
    auto back = [this] {
        game->engine().input().QueueKeyDown(27);
        Frames(1);
        game->engine().input().QueueKeyUp(27);
        Frames(1);
    };
    back();
    Seconds(0.8f);
    EXPECT_FALSE(room().gameObject()->activeSelf());
    EXPECT_TRUE(party().gameObject()->activeSelf());  // the same release did not close it too
    EXPECT_TRUE(party().SceneActive);
    back();
    EXPECT_FALSE(party().gameObject()->activeSelf());
    EXPECT_TRUE(profile().mainLobbyActive);
    EXPECT_FALSE(game->engine().device().quitRequested);
}

}  // namespace
