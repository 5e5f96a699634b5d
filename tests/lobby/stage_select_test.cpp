// Stage select with its drink toggles, and the trophy room's entries, as a player sees them.
#include <gtest/gtest.h>

#include "data/DataBase_Manager.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "lobby/DrinkBtn_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "lobby_game.h"
#include "platform/render/canvas_layout.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace {
// Drives the lobby through widget paths and reads back what the labels, images and buttons show,
// mostly comparing that with the profile, the catalogue or the stage records. A test builds a
// LobbyGame, puts stock, stage ids or records in place, and then opens the room. Later changes are
// looked for only after leaving the room and entering it again. One test goes on into a battle to
// follow the armed drinks to its end, and the last one covers the statistics page.
const std::string kDrinks = "MenuGroup/StageSelect/Drinks/";
// Reads the mark on the card, not the profile's armed flag, so a test can check the two against
// each other.
bool Marked(LobbyGame& g, int d) { return g.Widget(kDrinks + std::to_string(d) + "/Mark")->activeSelf(); }
}  // namespace

TEST(StageSelect, ShowsTheNextStageOfEachTypeInTheRunsLanguage) {
    // The profile keeps the last stage cleared and the title shows the one after it: 4 gives "Lv.
    // 5". The special stage id is left alone, so that card starts at "Lv. 1".
    struct Case {
        const char* lang;
        const char* normal;
        const char* special;
    } cases[] = {{"ko", "Lv. 5 치킨집", "Lv. 1 치킨 본점"}, {"en", "Lv. 5 Chicken Restaurant", "Lv. 1 Chicken Headquarters"}};
    for (const Case& c : cases) {
        LobbyGame g(c.lang);
        g.profile().SetStageID_Func(BattleType::Normal, 4);
        g.Click("MenuGroup/MainLobby/StageSelect");
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Title"), c.normal);
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Special/Title"), c.special);
    }
}

TEST(StageSelect, DrinksShowTheirNameAndEffectInTheRunsLanguage) {
    for (int lang : {0, 1}) {
        // The loop index doubles as the index into nameArr and effectArr: 0 is Korean, 1 is
        // English.
        LobbyGame g(lang == 0 ? "ko" : "en");
        const auto& catalogue = DataBase_Manager::Instance->drinkDataArr();
        ASSERT_EQ(catalogue.size(), 4u);
        g.lobby().Enter_Func(LobbyState::StageSelect, -1);
        for (int d = 0; d < 4; ++d) {
            const Drink_Data& drink = catalogue[static_cast<std::size_t>(d)];
            const std::string at = kDrinks + std::to_string(d);
            EXPECT_EQ(g.TextOf(at + "/Name"), drink.nameArr[lang]) << d;
            EXPECT_EQ(g.TextOf(at + "/Effect"), drink.effectArr[lang]) << d;
            // Without this an effect missing from the catalogue would match an empty label and
            // pass the comparison above.
            EXPECT_FALSE(drink.effectArr[lang].empty()) << d;
        }
    }
}

TEST(StageSelect, ADrinkOutOfStockIsDimmedAndTakesNoPress) {
    LobbyGame g;
    Player_Data& p = g.profile();
    // The drink's id comes first, then the amount: one of drink 1, while drink 0 stays at none for
    // comparison.
    p.AddDrink_Func(1, 1);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    auto picture = [&](int d) { return g.Widget(kDrinks + std::to_string(d) + "/Picture")->GetComponent<Image>()->color; };
    auto button = [&](int d) { return g.Widget(kDrinks + std::to_string(d))->GetComponent<Button>(); };
    auto name = [&](int d) { return g.Widget(kDrinks + std::to_string(d) + "/Name")->GetComponent<Text>()->color; };
    // Upper bounds, not exact values, so the shade of the dimming can change without breaking the
    // test. Full stock is checked for exactly 1.
    EXPECT_LT(picture(0).a, 0.8f);
    EXPECT_LT(picture(0).r, 0.8f);
    EXPECT_LT(name(0).a, 0.8f);
    EXPECT_FALSE(button(0)->interactable);
    EXPECT_EQ(picture(1).a, 1.f);
    EXPECT_EQ(name(1).a, 1.f);
    EXPECT_TRUE(button(1)->interactable);

    // The last one armed and then used up in a battle: unmarked and dimmed on the next visit.
    g.Click(kDrinks + "1");
    // Stops here if the press did not arm the drink; the unmarked check after the next visit would
    // otherwise pass without proving anything.
    ASSERT_TRUE(Marked(g, 1));
    // Takes the only one held straight from the profile, so no battle has to be run; stock goes
    // from 1 to 0.
    p.UseDrink_Func(1);
    g.lobby().Exit_Func(LobbyState::StageSelect);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    EXPECT_FALSE(Marked(g, 1));
    EXPECT_LT(picture(1).a, 0.8f);
    EXPECT_FALSE(button(1)->interactable);

    // Stock bought later lights it up on the next visit.
    p.AddDrink_Func(0, 2);
    g.lobby().Exit_Func(LobbyState::StageSelect);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    EXPECT_EQ(picture(0).a, 1.f);
    EXPECT_TRUE(button(0)->interactable);
}

TEST(StageSelect, DrinksArmOnlyFromStockAndShowAtMost99) {
    LobbyGame g;
    Player_Data& p = g.profile();
    // The labels and the refused press below count on a profile that starts without drinks.
    for (int d = 0; d < 4; ++d) ASSERT_EQ(p.GetDrinkNum_Func(d), 0);
    p.AddDrink_Func(1, 120);
    p.AddDrink_Func(2, 3);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    // Only the label is capped: 120 were added and 99 is shown.
    EXPECT_EQ(g.TextOf(kDrinks + "1/Num/Text"), "99");
    EXPECT_EQ(g.TextOf(kDrinks + "2/Num/Text"), "3");
    EXPECT_EQ(g.TextOf(kDrinks + "0/Num/Text"), "0");

    g.Click(kDrinks + "0");  // none held: refused, stays unmarked
    EXPECT_FALSE(Marked(g, 0));
    EXPECT_FALSE(p.CheckDrinkUse_Func(0));
    g.Click(kDrinks + "2");
    EXPECT_TRUE(Marked(g, 2));
    EXPECT_TRUE(p.CheckDrinkUse_Func(2));
    g.Click(kDrinks + "2");  // disarming is always accepted
    EXPECT_FALSE(Marked(g, 2));
    EXPECT_FALSE(p.CheckDrinkUse_Func(2));
    // Third press on drink 2: armed, disarmed, and now armed again, so that it and drink 1 are
    // both armed when the room is left.
    g.Click(kDrinks + "2");
    g.Click(kDrinks + "1");

    // Armed drinks are remembered by the profile: the room shows them marked on the next visit.
    g.lobby().Exit_Func(LobbyState::StageSelect);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    EXPECT_TRUE(Marked(g, 1));
    EXPECT_TRUE(Marked(g, 2));
    EXPECT_FALSE(Marked(g, 3));
}

TEST(StageSelect, ArmedDrinksAreShownInBattleAndUsedUpAtTheResult) {
    LobbyGame g;
    Player_Data& p = g.profile();
    p.AddDrink_Func(0, 2);
    p.AddDrink_Func(2, 1);
    g.lobby().Enter_Func(LobbyState::StageSelect, -1);
    g.Click(kDrinks + "0");
    g.Click(kDrinks + "2");
    g.Click("MenuGroup/StageSelect/Normal/Start");
    EXPECT_FALSE(g.Widget("MenuGroup/StageSelect")->activeSelf());
    // Runs the battle frame by frame until play begins, for at most 600 frames. The assertion
    // after it turns a battle that never gets there into a failure instead of an endless loop.
    for (int i = 0; i < 600 && g.battle().battleState() != BattleState::Play; ++i) g.Frames(1);
    ASSERT_EQ(g.battle().battleState(), BattleState::Play);
    // drinkObjArr is indexed by drink id, not by position on screen, so the unarmed drink 1 is the
    // hidden one.
    EXPECT_TRUE(g.battle().drinkObjArr[0]->activeSelf());
    EXPECT_FALSE(g.battle().drinkObjArr[1]->activeSelf());
    EXPECT_TRUE(g.battle().drinkObjArr[2]->activeSelf());
    // Packed left to right: the second armed drink stands where the second icon's place is, next
    // to the first, not where drink 2 would stand with drink 1 armed too.
    CanvasRect first, second;
    ASSERT_TRUE(CanvasBoundsOf(*g.battle().drinkObjArr[0], first));
    ASSERT_TRUE(CanvasBoundsOf(*g.battle().drinkObjArr[2], second));
    EXPECT_FLOAT_EQ(second.y, first.y);
    EXPECT_GT(second.x, first.x + first.width);
    // The gap must stay under half an icon. With the first at x 0 and 100 wide, the second has to
    // start between 100 and 150; a place kept for drink 1 would push it to 200 or beyond.
    EXPECT_LT(second.x, first.x + first.width + 0.5f * first.width) << "a drink's room is left empty between them";
    g.battle().GameOver_Func(true);
    // One of each armed drink is gone after the battle: drink 0 falls from 2 to 1 and drink 2 from
    // 1 to 0. Reaching 0 also clears the armed flag, as the last check shows.
    EXPECT_EQ(p.GetDrinkNum_Func(0), 1);
    EXPECT_EQ(p.GetDrinkNum_Func(2), 0);
    EXPECT_TRUE(p.CheckDrinkUse_Func(0)) << "still in stock: stays armed for the next battle";
    EXPECT_FALSE(p.CheckDrinkUse_Func(2)) << "the last one went";
}

TEST(TrophyRoom, EntriesShowTheCountAndTheBonusOfEveryCopyHeld) {
    LobbyGame g("en");
    Player_Data& p = g.profile();
    const auto& records = DataBase_Manager::Instance->trophyDataArr();
    // Ends the test before records is indexed with the trophy types below if the catalogue is too
    // short.
    ASSERT_GT(records.size(), 9u);
    for (int i = 0; i < 3; ++i) p.AddTrophy_Func(TrophyType::HealthPoint_Unit, true);
    for (int i = 0; i < 4; ++i) p.AddTrophy_Func(TrophyType::CriticalBonus_Unit, true);
    g.Click("MenuGroup/MainLobby/TrophyRoom");
    const int hp = ToValue(TrophyType::HealthPoint_Unit), crit = ToValue(TrophyType::CriticalBonus_Unit);
    const std::string list = "MenuGroup/TrophyRoom/List/";
    EXPECT_EQ(g.TextOf(list + std::to_string(hp) + "/Num"), "Owned: 3");
    // The bonus grows with the copies held, and the cast drops the fraction: 2.5 a copy would make
    // 7.5 and be shown as 7.
    const float e = records[static_cast<std::size_t>(hp)].effectValue * 3;
    EXPECT_EQ(g.TextOf(list + std::to_string(hp) + "/Effect"),
              std::string(records[static_cast<std::size_t>(hp)].descArr[1]) + " +" + std::to_string(static_cast<int>(e)) + "%");
    // Four copies come to 0.20, which is 0.05 each. This type is printed as a factor with two
    // decimals, not as a whole percentage.
    EXPECT_EQ(g.TextOf(list + std::to_string(crit) + "/Effect"),
              std::string(records[static_cast<std::size_t>(crit)].descArr[1]) + " +0.20x");
    EXPECT_EQ(g.Widget(list + std::to_string(hp) + "/Picture")->GetComponent<Image>()->sprite,
              records[static_cast<std::size_t>(hp)].trophySprite);
}

TEST(TrophyRoom, BonusTextsCutTowardsZeroAndNameTheirUnit) {
    // Percentages lose their fraction, so 7.9 gives 7 and not 8, and zero is still printed.
    // Critical chance is in percentage points, written "%p" in Korean and "pts" in English. The
    // float 0.95f lies slightly below 0.95, so plain cutting to two decimals would print 0.94; the
    // factor must not be cut that way.
    struct Case {
        TrophyType type;
        float effect;
        int lang;
        const char* text;
    } cases[] = {
        {TrophyType::AttackValue_Unit, 7.9f, 1, " +7%"},
        {TrophyType::AttackValue_Unit, 0.f, 0, " +0%"},
        {TrophyType::CriticalPercent_Hero, 3.f, 0, " +3%p"},
        {TrophyType::CriticalPercent_Unit, 3.f, 1, " +3 pts"},
        {TrophyType::CriticalBonus_Unit, 0.95f, 1, " +0.95x"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrophyList_Script::BonusText(ToValue(c.type), c.effect, c.lang), c.text);
}

TEST(StageSelect, EachCardShowsTheRecordOfTheStageClearedLastWithStarsByShape) {
    struct Case {
        const char* lang;
        const char* none;
        const char* best;
        const char* kills;
    } cases[] = {{"ko", "첫 도전", "최고 기록 1:18.38", "최다 처치 46"}, {"en", "First try", "Best 1:18.38", "Most kills 46"}};
    for (const Case& c : cases) {
        LobbyGame g(c.lang);
        g.Click("MenuGroup/MainLobby/StageSelect");
        // A stage without a record shows the first-try text and leaves the stars empty, instead of
        // showing zeros.
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Best"), c.none) << c.lang;
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Stars"), "") << c.lang;
        g.lobby().Exit_Func(LobbyState::StageSelect);

        // Stage 3 won twice: the faster time, the most kills and the most stars of one battle stay.
        SaveSystem_Manager& save = *SaveSystem_Manager::Instance;
        // The 78.38 seconds of this win stay the best time and read 1:18.38, that is 60 + 18.38.
        // The second win is slower but brings the higher kill count, 46 against 40, so the card
        // mixes figures from both battles.
        stage_records::Record(save, {BattleType::Normal, 3, true, 78.38f, 40, 0.3f, 0, 0}, 100);
        stage_records::Record(save, {BattleType::Normal, 3, true, 95.f, 46, 0.7f, 0, 0}, 90);
        // The card looks up the record of the stage id held in the profile, so this has to be 3
        // for the two wins above to appear.
        g.profile().SetStageID_Func(BattleType::Normal, 3);
        g.lobby().Enter_Func(LobbyState::StageSelect, -1);
        // Two filled stars and one hollow one, so the rating can be read without relying on
        // colour.
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Stars"), "Lv. 3 \u2605\u2605\u2606") << c.lang;
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Best"), c.best) << c.lang;
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Normal/Kills"), c.kills) << c.lang;
        // Records are kept apart by battle type: the normal wins leave the special card at its
        // first-try text.
        EXPECT_EQ(g.TextOf("MenuGroup/StageSelect/Special/Best"), c.none) << c.lang;
    }
}

TEST(Statistics, ThePageShowsWhatTheStoreCountedInTheRunsLanguage) {
    for (const char* lang : {"ko", "en"}) {
        LobbyGame g(lang);
        SaveSystem_Manager& save = *SaveSystem_Manager::Instance;
        stage_records::Record(save, {BattleType::Normal, 1, true, 80.f, 1200, 1.f, 12345, 10}, 90);
        // A lost battle adds to everything except the victories: 1,200 + 34 kills make 1,234, and
        // 12,345 + 5 gold make 12,350.
        stage_records::Record(save, {BattleType::Special, 1, false, 40.f, 34, 0.f, 5, 0}, 90);
        // This alone feeds the time shown. If the 80 and 40 seconds of the two battles were added
        // as well, the page would read 3:09:45 instead of 3:07:45.
        stage_records::AddPlayTime(save, 3 * 3600 + 7 * 60 + 45);
        g.Click("MenuGroup/MainLobby/Statistics");
        const std::string page = "MenuGroup/Statistics/";
        // lang is a plain character pointer; wrapping it in std::string compares the text and not
        // the addresses.
        EXPECT_EQ(g.TextOf(page + "Title"), std::string(lang) == "ko" ? "나의 기록" : "Statistics");
        EXPECT_EQ(g.TextOf(page + "Victories/Label"), std::string(lang) == "ko" ? "승리" : "Victories");
        EXPECT_EQ(g.TextOf(page + "Battles/Value"), "2") << lang;
        EXPECT_EQ(g.TextOf(page + "Victories/Value"), "1") << lang;
        EXPECT_EQ(g.TextOf(page + "Kills/Value"), "1,234") << lang;
        EXPECT_EQ(g.TextOf(page + "Gold/Value"), "12,350") << lang;
        EXPECT_EQ(g.TextOf(page + "Minerals/Value"), "10") << lang;
        EXPECT_EQ(g.TextOf(page + "Time/Value"), "3:07:45") << lang;
    }
}
