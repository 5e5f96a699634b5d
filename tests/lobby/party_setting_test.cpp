// The party-setting room as a finger drives it: cards dragged through the pointer router onto
// slots that feel them with their 2D volumes, and the party the store holds after each drop.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lobby/PartySetting_Script.h"
#include "lobby/UnitCard_Script.h"
#include "room_fixture.h"

namespace {

using Party = std::array<int, 5>;

class PartyRoom : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        StartAtProgress(10);  // kinds 0..4 owned (their stages are 1, 1, 3, 5 and 10, all cleared)
    }
    PartySetting_Script& room() { return *dynamic_cast<PartySetting_Script*>(lobby().partySettingClass); }
    void Open(Party party) {
        for (int s = 0; s < 5; ++s) profile().JoinParty_Func(s, party[static_cast<std::size_t>(s)]);
        lobby().Enter_Func("PartySetting");
        Seconds(0.5f);
    }
    Party SavedParty() {
        Party p{};
        for (int s = 0; s < 5; ++s) p[static_cast<std::size_t>(s)] = Saved("Party_Member_" + std::to_string(s) + "_UnitID");
        return p;
    }
    Vector2 Card(int u) { return Point("PartySetting/Cards/" + std::to_string(u)); }
    Vector2 Slot(int s) { return Point("PartySetting/Slots/" + std::to_string(s)); }
    // Straight up from where the card is, out of the slots' row and over no other slot.
    static Vector2 Away(Vector2 from) { return {from.x, from.y + 330}; }
};

struct DropCase {
    const char* what;
    Party before;
    int card;
    std::vector<const char*> path;  // "slotN" or "away", after the card's own place
    Party after;
};

TEST_F(PartyRoom, DragAndDropCases) {
    const std::vector<DropCase> cases = {
        {"a grid card onto an empty slot joins", {0, -1, -1, -1, -1}, 1, {"slot1"}, {0, 1, -1, -1, -1}},
        {"a grid card onto an occupied slot replaces", {0, 1, -1, -1, -1}, 2, {"slot0"}, {2, 1, -1, -1, -1}},
        {"a party card onto an occupied slot swaps", {0, 1, -1, 3, -1}, 1, {"slot3"}, {0, 3, -1, 1, -1}},
        {"a party card onto an empty slot moves", {0, 1, -1, -1, -1}, 1, {"slot3"}, {0, -1, -1, 1, -1}},
        {"a party card dropped away from the slots leaves", {0, 1, -1, -1, -1}, 1, {"away"}, {0, -1, -1, -1, -1}},
        {"a party card let go within its own slot stays", {0, 1, -1, -1, -1}, 1, {"nudge"}, {0, 1, -1, -1, -1}},
        {"a grid card dropped away goes home", {0, -1, -1, -1, -1}, 2, {"away"}, {0, -1, -1, -1, -1}},
        // Leaving an occupied slot does not clear the target: the drop still lands there.
        {"after passing an occupied slot a drop away lands in it", {0, -1, -1, -1, -1}, 2, {"slot0", "away"}, {2, -1, -1, -1, -1}},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.before);
        ASSERT_EQ(SavedParty(), c.before);
        std::vector<Vector2> points{Card(c.card)};
        for (const char* step : c.path) {
            std::string s = step;
            if (s == "away") points.push_back(Away(points.back()));
            else if (s == "nudge") points.push_back(Card(c.card) + Vector2{30, 20});
            else points.push_back(Slot(s[4] - '0'));
        }
        Drag(points);
        Frames(2);
        EXPECT_EQ(SavedParty(), c.after);
        EXPECT_EQ(profile().partyUnitIdArr, c.after);
        // Every card stands where its state says: in the slot that holds it, or at home.
        for (int u = 0; u < 5; ++u) {
            const UnitCard_Script* card = room().unitCardClassArr[static_cast<std::size_t>(u)];
            int slot = -1;
            for (int s = 0; s < 5; ++s)
                if (c.after[static_cast<std::size_t>(s)] == u) slot = s;
            Vector2 where = Card(u);
            if (slot >= 0) {
                EXPECT_EQ(card->cardState, CardState::Active_Party) << "unit " << u;
                EXPECT_NEAR(where.x, Slot(slot).x, 0.5f) << "unit " << u;
                EXPECT_NEAR(where.y, Slot(slot).y, 0.5f) << "unit " << u;
            } else {
                EXPECT_EQ(card->cardState, CardState::Active) << "unit " << u;
                Vector2 home = room().unitCardPosInitArr[static_cast<std::size_t>(u)];
                EXPECT_NEAR(card->transform().localPosition().x, home.x, 0.5f) << "unit " << u;
                EXPECT_NEAR(card->transform().localPosition().y, home.y, 0.5f) << "unit " << u;
            }
        }
        lobby().Exit_Func(LobbyState::PartySetting);
        Frames(2);
    }
}

TEST_F(PartyRoom, TheSavedPartySurvivesARestartAndTheMainLobbyShowsIt) {
    Open({0, -1, -1, -1, -1});
    Drag({Card(3), Slot(2)});
    Frames(2);
    lobby().Exit_Func(LobbyState::PartySetting);
    game->Stop();
    Start();
    EXPECT_EQ(profile().partyUnitIdArr, (Party{0, -1, 3, -1, -1}));
    lobby().Enter_Func("PartySetting");
    Seconds(0.5f);
    EXPECT_NEAR(Card(3).x, Slot(2).x, 0.5f);
}

TEST_F(PartyRoom, LockedCardsShowTheirStageAndCannotBeDragged) {
    Open({0, -1, -1, -1, -1});
    // Kind 5 comes at stage 14: progress 10 leaves it locked. Kind 4 comes with the victory of
    // stage 10: owned once that stage is cleared (10), still locked one below (9).
    EXPECT_EQ(room().unitCardClassArr[5]->cardState, CardState::Lock);
    EXPECT_EQ(TextAt("PartySetting/Cards/5/Lock/Condition"), "Stage 14");
    EXPECT_FALSE(At("PartySetting/Cards/4/Lock")->activeSelf());
    Drag({Card(5), Slot(1)});
    Frames(40);
    EXPECT_EQ(Saved("Party_Member_1_UnitID"), -1);
    lobby().Exit_Func(LobbyState::PartySetting);
    StartAtProgress(9);
    lobby().Enter_Func("PartySetting");
    Seconds(0.5f);
    EXPECT_EQ(room().unitCardClassArr[4]->cardState, CardState::Lock);
    StartAtProgress(10);
    EXPECT_NE(room().unitCardClassArr[4]->cardState, CardState::Lock);
}

TEST_F(PartyRoom, SelectingShowsTheUnitsFiguresInTheirFormats) {
    Open({0, -1, -1, -1, -1});
    // Entry selects card 0 without a sound; a touch selects with one.
    EXPECT_EQ(TextAt("PartySetting/Info/Stats/5/Value"), "3.00 s");  // units 0 and 4: two decimals
    EXPECT_EQ(TextAt("PartySetting/Info/Name"), "Lv.1 Raptor");
    Tap("PartySetting/Cards/2");
    Seconds(0.5f);
    EXPECT_EQ(TextAt("PartySetting/Info/Name").substr(0, 3), "Lv.");
    EXPECT_NE(TextAt("PartySetting/Info/Name").find("Zombie"), std::string::npos);
    const std::string interval = TextAt("PartySetting/Info/Stats/5/Value");
    EXPECT_EQ(interval.find('.'), std::string::npos) << interval;  // whole seconds for the others
    EXPECT_EQ(TextAt("PartySetting/Info/Stats/1/Value").back(), 's');
    EXPECT_EQ(TextAt("PartySetting/Info/Stats/4/Value").back(), '%');
    // The picture swapped in by the clip is the selected unit's.
    EXPECT_EQ(Get<Image>("PartySetting/Display/Picture")->sprite, "unit_zombie");
}

}  // namespace
