// The store and its boxes: the food draw's grade bands over many draws with a fixed seed, the
// unit-4 rule and the guard for a catalogue without a grade; the odds the pop-up prints from the
// same tables; a purchase of each kind of goods with the keys saved after it; a refused payment.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "lobby/Gacha_Script.h"
#include "lobby/StorePopUp_Script.h"
#include "lobby/StoreRoom_Script.h"
#include "platform/random.h"
#include "platform/text_format.h"
#include "lobby_game.h"
#include "room_fixture.h"

namespace {

// Plays the store through taps and then compares the screen, the live profile and the saved keys,
// so a purchase counts only when all of them agree. The helpers build on one another: Open brings
// up the room, SetWealth fixes the balance, and Buy goes from tab to card to payment and waits for
// the outcome. The food draw is also tested directly, without the room, by counting many seeded
// draws against the odds it reports. A separate test at the end checks the sounds requested on
// entering and leaving rooms.
class Store : public RoomTest {
protected:
    StoreRoom_Script& room() { return *dynamic_cast<StoreRoom_Script*>(lobby().storeRoomClass); }
    void Open() {
        lobby().Enter_Func("StoreRoom");
        // Gives the room time to open before the caller starts tapping in it.
        Seconds(0.4f);
    }
    void SetWealth(int gold, int minerals) {
        // AddWealth_Func takes a change, not a total, so the difference is passed: with 300 held
        // and 100 wanted, it adds -200.
        profile().AddWealth_Func(WealthType::Gold, gold - profile().goldValue);
        profile().AddWealth_Func(WealthType::Mineral, minerals - profile().mineralValue);
    }
    // Opens a card's pop-up through its tab and pays, as a finger would.
    void Buy(int tab, int card) {
        Tap("StoreRoom/Tabs/" + std::to_string(tab));
        Tap("StoreRoom/List/" + std::to_string(tab) + "/" + std::to_string(card) + "/Picture");
        // An assertion in a helper leaves only the helper. The calling test goes on, so its own
        // checks after Buy will fail as well.
        ASSERT_TRUE(profile().storePopupActive);
        Tap("StoreRoom/PopUp/Panel/Pay");
        // Long enough for the payment and for the cards to be revealed; the tests look at the
        // finished result straight afterwards.
        Seconds(1.5f);
    }
    // The food id is used directly as an index, so callers first assert that a draw did not return
    // a negative id.
    FoodGrade GradeOf(int food) { return DataBase_Manager::Instance->foodDataArr()[static_cast<std::size_t>(food)].foodGrade; }
    int FoodTotal() {
        int n = 0;
        for (const PlayerFood_ClassData& f : profile().inventoryFoodDataArr) n += f.count;
        return n;
    }
    int SavedFoodTotal() {
        int n = 0;
        // Covers the food ids 0 to 19, one key each. The key says FoodLevel, but the tests compare
        // its value with the number of foods held.
        for (int f = 0; f < 20; ++f) n += Saved("Inventory_" + std::to_string(f) + "_FoodLevel");
        return n;
    }
};

TEST_F(Store, FoodDrawsFollowTheirGradeBandsAndTheUnitFourRule) {
    struct Case {
        const char* what;
        FoodDraw::Bands bands;
        // The lowest grade a draw may give. Grades below it drop out and the rest are scaled up to
        // fill the whole: the ordinary 0.15 and 0.05 without Common become 0.15 / 0.20 = 0.75 and
        // 0.05 / 0.20 = 0.25, the luxury box's shares.
        FoodGrade check;
        std::array<double, 3> share;  // Common, Rare, Legend
    };
    const Case cases[] = {
        {"ordinary box and normal battles", FoodDraw::kOrdinary, FoodGrade::Common, {0.80, 0.15, 0.05}},
        {"luxury box", FoodDraw::kOrdinary, FoodGrade::Rare, {0.00, 0.75, 0.25}},
        {"special battles", FoodDraw::kSpecial, FoodGrade::Common, {0.60, 0.30, 0.10}},
        {"legend floor", FoodDraw::kOrdinary, FoodGrade::Legend, {0.00, 0.00, 1.00}},
    };
    // The check that no food from 15 on turns up holds only while unit 4 is locked, so this is
    // made sure of before drawing.
    ASSERT_FALSE(profile().playerUnitDataArr[4].isHave);
    // A fixed seed makes each run draw the same foods, so the shares cannot fail by chance on one
    // run and pass on the next.
    Random::Global().Seed(2024);
    const int draws = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<int, 3> seen{};
        int high = 0;
        for (int i = 0; i < draws; ++i) {
            std::int32_t f = FoodDraw::Draw(c.bands, c.check);
            ASSERT_GE(f, 0);
            if (f >= 15) ++high;
            ++seen[static_cast<std::size_t>(ToValue(GradeOf(f)))];
        }
        EXPECT_EQ(high, 0) << "foods from 15 on come only once unit 4 has joined";
        // 0.012 of 20,000 draws is 240 foods. The widest spread here, at a share of 0.60, has a
        // standard deviation of about 0.0035, so the margin is more than three of those.
        for (int g = 0; g < 3; ++g) EXPECT_NEAR(seen[static_cast<std::size_t>(g)] / double(draws), c.share[static_cast<std::size_t>(g)], 0.012) << g;
        // The pop-up's odds come from the same tables.
        std::array<float, 3> odds = FoodDraw::GradeOdds(c.bands, c.check);
        // These odds are calculated, not sampled, so only float rounding is allowed for.
        for (int g = 0; g < 3; ++g) EXPECT_NEAR(odds[static_cast<std::size_t>(g)], c.share[static_cast<std::size_t>(g)], 1e-5) << g;
    }
    // Has to come after the loop above, which counts on the unit being locked. From here on the
    // ids from 15 up must appear.
    profile().UnlockUnit_Func(4);
    int high = 0;
    for (int i = 0; i < 2000; ++i)
        if (FoodDraw::GetFoodRandID_Func(FoodGrade::Common) >= 15) ++high;
    EXPECT_GT(high, 0);
}

TEST_F(Store, ADrawWithoutFoodsOfItsGradeGivesTheNearestGradeWithABugLine) {
    // A catalogue whose legendary foods all sit at ids 15 and up: a player without unit 4 has
    // none among the candidates.
    expectedBugs = {"뽑을 수 있는 Legend 등급 음식이 없어 Rare"};
    const auto& foods = DataBase_Manager::Instance->foodDataArr();
    // Edits the loaded catalogue in place, so the draw, the odds and GradeOf all see the changed
    // grades.
    auto& editable = const_cast<std::vector<Food_Data>&>(foods);
    // Only ids below 15 change. Legendary foods above that keep their grade but stay out of reach,
    // as unit 4 has not joined.
    for (int f = 0; f < 15; ++f)
        if (editable[static_cast<std::size_t>(f)].foodGrade == FoodGrade::Legend) editable[static_cast<std::size_t>(f)].foodGrade = FoodGrade::Rare;
    std::array<float, 3> odds = FoodDraw::GradeOdds(FoodDraw::kOrdinary, FoodGrade::Common);
    EXPECT_NEAR(odds[0], 0.80f, 1e-5);
    // The 0.05 of the missing grade moves to its neighbour: 0.15 + 0.05 = 0.20, and the three odds
    // still add up to 1.
    EXPECT_NEAR(odds[1], 0.20f, 1e-5);
    EXPECT_EQ(odds[2], 0);
    std::int32_t f = FoodDraw::Draw(FoodDraw::kOrdinary, FoodGrade::Legend);
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 15);
    EXPECT_EQ(GradeOf(f), FoodGrade::Rare);
    // One line in all, for one call of GradeOdds and one draw.
    EXPECT_EQ(log.Count("등급 음식이 없어"), 1);
}

TEST_F(Store, ThePopUpShowsTheOddsOfEveryBoxAndThePriceInItsOwnCurrency) {
    Open();
    struct Case {
        int card;
        std::vector<std::string> shows, hides;
    };
    const int trophies = static_cast<int>(DataBase_Manager::Instance->trophyDataArr().size());
    // Each trophy is equally likely, so its chance is 100 divided by their number with two
    // decimals; 16 trophies would give 6.25%.
    const std::string each = FormatFloat(100.f / static_cast<float>(trophies), "F2") + "%";
    const Case cases[] = {
        {0, {"Common 80%", "Rare 15%", "Legendary 5%"}, {}},
        {1, {"Rare 75%", "Legendary 25%"}, {"Common"}},
        {2, {"One of " + std::to_string(trophies) + " trophies", each}, {}},
    };
    Tap("StoreRoom/Tabs/2");
    for (const Case& c : cases) {
        Tap("StoreRoom/List/2/" + std::to_string(c.card) + "/Picture");
        const std::string odds = TextAt("StoreRoom/PopUp/Panel/Odds");
        for (const std::string& s : c.shows) EXPECT_NE(odds.find(s), std::string::npos) << odds;
        for (const std::string& s : c.hides) EXPECT_EQ(odds.find(s), std::string::npos) << odds;
        // The goods lie in one array with four places to a tab: tab 1 starts at 4, tab 2 at 8 and
        // tab 3 at 12. Card 1 of tab 2 is therefore entry 9.
        const Store_Data& goods = room().storeDataArr[static_cast<std::size_t>(8 + c.card)];
        EXPECT_EQ(Get<Image>("StoreRoom/PopUp/Panel/Pay/Icon")->sprite, DataBase_Manager::Instance->wealthSpriteArr[ToValue(goods.costType)]);
        Tap("StoreRoom/PopUp/Panel/Close");
        EXPECT_FALSE(profile().storePopupActive);
    }
    // Gold and drinks are not random: no odds.
    Tap("StoreRoom/Tabs/3");
    Tap("StoreRoom/List/3/0/Picture");
    // The pop-up showed box odds just before, so this also proves that the old text is cleared.
    EXPECT_EQ(TextAt("StoreRoom/PopUp/Panel/Odds"), "");
    EXPECT_EQ(TextAt("StoreRoom/List/2/2/Title"), "Trophy Draw ×1");
    EXPECT_EQ(TextAt("StoreRoom/List/1/0/Title"), "Gold 5,000");
}

TEST_F(Store, EachKindOfGoodsIsGrantedAndSavedAtOnce) {
    Random::Global().Seed(77);
    // Enough of both currencies for all the purchases below, so none of them is refused.
    SetWealth(100000, 1000);
    Open();
    EXPECT_TRUE(At("StoreRoom/List/1")->activeSelf());  // the Gold tab first
    const Store_Data& gold = room().storeDataArr[4];
    Buy(1, 0);
    EXPECT_EQ(Saved("Wealth_Gold"), 100000 + gold.goodsAmount);
    EXPECT_EQ(Saved("Wealth_Mineral"), 1000 - gold.costValue);
    EXPECT_TRUE(At("StoreRoom/Result")->activeSelf());
    // Gold is confirmed on the plain result panel; the card reveal is for boxes, trophies and
    // drinks.
    EXPECT_FALSE(At("StoreRoom/Gacha")->activeSelf());
    Tap("StoreRoom/Result/Panel/Ok");

    const int foods = FoodTotal();
    const Store_Data& box = room().storeDataArr[8];
    Buy(2, 0);
    EXPECT_EQ(FoodTotal(), foods + box.goodsAmount);
    EXPECT_EQ(SavedFoodTotal(), foods + box.goodsAmount);
    // The balance carries on from the first purchase: the gold bought is still in it, and the
    // box's price comes off.
    EXPECT_EQ(Saved("Wealth_Gold"), 100000 + gold.goodsAmount - box.costValue);
    Gacha_Script& gacha = *room().gachaClass;
    EXPECT_EQ(gacha.gachaCountMax, box.goodsAmount);
    EXPECT_TRUE(At("StoreRoom/Gacha/Clear")->activeSelf());  // every card revealed
    for (int i = 0; i < box.goodsAmount; ++i) EXPECT_FALSE(TextAt("StoreRoom/Gacha/Cards/" + std::to_string(i) + "/Text").empty());
    Tap("StoreRoom/Gacha/Clear");
    EXPECT_FALSE(At("StoreRoom/Gacha")->activeSelf());

    int trophies = 0;
    for (const PlayerTrophy_Data& t : profile().trophyDataArr) trophies += t.haveNum;
    Buy(2, 2);
    int after = 0, saved = 0;
    for (const PlayerTrophy_Data& t : profile().trophyDataArr) {
        after += t.haveNum;
        // The key is built from the trophy's own id and not from its place in the array.
        saved += Saved("Trophy_" + std::to_string(t.trophyID) + "_HaveNum");
    }
    EXPECT_EQ(after, trophies + 1);
    EXPECT_EQ(saved, after);
    Tap("StoreRoom/Gacha/Clear");

    const Store_Data& drink = room().storeDataArr[12];
    Buy(3, 0);
    // The profile held no drinks before, so the saved count equals the amount bought.
    EXPECT_EQ(Saved("Drink_" + std::to_string(drink.goodsID) + "_HaveNum"), drink.goodsAmount);
    EXPECT_EQ(gacha.gachaCountMax, drink.goodsAmount);
    Tap("StoreRoom/Gacha/Clear");
    // Opening the store again always starts on the Gold tab.
    lobby().Exit_Func(LobbyState::StoreRoom);
    Open();
    EXPECT_TRUE(At("StoreRoom/List/1")->activeSelf());
    EXPECT_FALSE(At("StoreRoom/List/3")->activeSelf());
}

TEST_F(Store, ARefusedPaymentChangesNothingAndExactMoneyBuys) {
    Open();
    const Store_Data& luxury = room().storeDataArr[9];
    ASSERT_EQ(luxury.costType, WealthType::Mineral);
    // One mineral short of the price, the closest a payment can come and still be refused.
    SetWealth(5000, luxury.costValue - 1);
    const int foods = FoodTotal();
    Tap("StoreRoom/Tabs/2");
    Tap("StoreRoom/List/2/1/Picture");
    Tap("StoreRoom/PopUp/Panel/Pay");
    Seconds(0.5f);
    // The saved keys are read, not just the profile, so a charge written to the save and undone
    // only in memory would be noticed.
    EXPECT_EQ(Saved("Wealth_Mineral"), luxury.costValue - 1);
    EXPECT_EQ(Saved("Wealth_Gold"), 5000);
    EXPECT_EQ(SavedFoodTotal(), foods);
    EXPECT_TRUE(profile().storePopupActive);  // the pop-up stays for the player to close
    EXPECT_FALSE(At("StoreRoom/Gacha")->activeSelf());
    // The back key does not close the store over the pop-up.
    game->engine().input().QueueKeyDown(27);
    // A frame runs between key down and key up, so the game handles the press before the release
    // arrives.
    Frames(1);
    game->engine().input().QueueKeyUp(27);
    Frames(1);
    EXPECT_TRUE(room().gameObject()->activeSelf());
    // Now the balance equals the price exactly. The pop-up is still open, so paying again is
    // enough; the purchase must go through and leave 0.
    profile().AddWealth_Func(WealthType::Mineral, 1);
    Tap("StoreRoom/PopUp/Panel/Pay");
    Seconds(1.5f);
    EXPECT_EQ(Saved("Wealth_Mineral"), 0);
    EXPECT_EQ(SavedFoodTotal(), foods + luxury.goodsAmount);
}

TEST_F(Store, AUnitTrophyFromABoxReachesTheUnitsFiguresAtOnce) {
    CharacterFigures* raptor = profile().playerUnitDataArr[0].unitClass;
    ASSERT_NE(raptor, nullptr);
    const float attack = raptor->attackValue, health = raptor->healthPoint_Max;
    ASSERT_TRUE(profile().AddTrophy_Func(TrophyType::AttackValue_Unit, true));
    ASSERT_TRUE(profile().AddTrophy_Func(TrophyType::HealthPoint_Unit, true));
    // Read through the pointer taken before the trophies were added: the existing unit is updated
    // in place, without a restart.
    EXPECT_GT(raptor->attackValue, attack);
    EXPECT_GT(raptor->healthPoint_Max, health);
    // The same figures as a restart rebuilds them.
    const float a = raptor->attackValue, h = raptor->healthPoint_Max;
    // The figures were copied into a and h first, because the unit is built anew on the restart
    // and has to be fetched from the profile again.
    game->Stop();
    Start();
    EXPECT_FLOAT_EQ(profile().playerUnitDataArr[0].unitClass->attackValue, a);
    EXPECT_FLOAT_EQ(profile().playerUnitDataArr[0].unitClass->healthPoint_Max, h);
}

}  // namespace

namespace {

int Played(LobbyGame& g, const std::string& clip) {
    // Counts the requests since the last Clear, so a test empties the list before the step it
    // wants to measure.
    int n = 0;
    for (const AudioRequest& r : g.audio().requests()) n += r.clip == clip ? 1 : 0;
    return n;
}

TEST(RoomSounds, TheStorePlaysItsMusicAndATouchedCardItsPressButNotTheCardSelectedOnEntry) {
    LobbyGame g("en");
    g.audio().Clear();
    g.lobby().Enter_Func("PartySetting");
    g.Seconds(0.3f);
    EXPECT_EQ(Played(g, "SFX_btn_press"), 0);  // card 0 is selected without a touch
    g.Widget("MenuGroup/PartySetting/Cards/1")->GetComponent<Button>()->Press();
    // The list was not cleared after entering the room, so exactly 1 means the touch alone made
    // the sound.
    EXPECT_EQ(Played(g, "SFX_btn_press"), 1);
    g.lobby().Exit_Func(LobbyState::PartySetting);
    g.audio().Clear();
    g.lobby().Enter_Func("StoreRoom");
    g.Seconds(0.3f);
    EXPECT_GT(Played(g, "BGM_Store"), 0);
    // Leaving the store does not bring the lobby music back (it goes on in the main lobby).
    g.audio().Clear();
    g.lobby().Exit_Func(LobbyState::StoreRoom);
    g.Seconds(0.3f);
    EXPECT_EQ(Played(g, "BGM_Lobby"), 0);
}

}  // namespace
