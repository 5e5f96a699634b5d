// The lobby's room table, room entry and exit, the back key and the tutorial gate, and the
// party standing in the lobby scene, on the real game headless.
#include <gtest/gtest.h>

#include "characters/Unit_Script.h"
#include "lobby/LobbyUI_Parent.h"
#include "lobby/MainLobby_Script.h"
#include "lobby/QuestRoom_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "lobby_game.h"
#include "platform/scene_object.h"
#include "services/TutorialSystem_Manager.h"

// Each test starts a LobbyGame of its own, which has already run to the main lobby with the
// tutorials completed unless the test asks for them to stay open. From there the tests act through
// widget clicks, the back key or direct Enter_Func and Exit_Func calls, then compare three views
// of the same state: the room classes' SceneActive, the profile's mainLobbyActive and the active
// flags of the widgets. Key presses need frames to pass before they are seen, while clicks and
// direct calls are checked at once. Recorded requests pile up, so they are cleared just before the
// step under test.
TEST(Lobby, TheRoomTableFollowsLobbyStateAndEveryRoomButTheMainLobbyStartsHidden) {
    LobbyGame g;
    Lobby_Manager& l = g.lobby();
    // One index serves as the child's place in the menu group, the slot in the class array and the
    // LobbyState value, so this list must keep the enum's order and hold one name for each of the
    // kRooms rooms.
    const char* names[] = {"MainLobby", "StageSelect", "HeroManagement", "PartySetting",
                           "StoreRoom", "QuestRoom", "TrophyRoom", "FeedingRoom"};
    for (int i = 0; i < Lobby_Manager::kRooms; ++i) EXPECT_EQ(l.menuGroupTrf->GetChild(i)->name(), names[i]);
    EXPECT_EQ(l.lobbyUIParentClassArr[0], l.mainLobbyClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[1], l.stageSelectClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[5], l.questRoomClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[6], l.trophyRoomClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[2], l.heroManagementClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[3], l.partySettingClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[4], l.storeRoomClass);
    EXPECT_EQ(l.lobbyUIParentClassArr[7], l.feedingRoomClass);
    // Starts at 1 because room 0, the main lobby, is already open and is checked on its own below.
    for (int i = 1; i < Lobby_Manager::kRooms; ++i) {
        ASSERT_NE(l.lobbyUIParentClassArr[static_cast<std::size_t>(i)], nullptr) << names[i];
        EXPECT_EQ(l.lobbyUIParentClassArr[static_cast<std::size_t>(i)]->lobbyType, static_cast<LobbyState>(i));
        EXPECT_FALSE(l.menuGroupTrf->GetChild(i)->activeSelf()) << names[i];
    }
    EXPECT_TRUE(l.mainLobbyClass->SceneActive);
    EXPECT_TRUE(g.profile().mainLobbyActive);
}

TEST(Lobby, RoomsSetAndClearTheirFlagsThroughTheirButtons) {
    LobbyGame g;
    struct Case {
        const char* button;
        const char* room;
        // The lambdas capture nothing, so they convert to plain function pointers, and returning
        // the base class lets one table hold rooms of different types.
        LobbyUI_Parent* (*of)(Lobby_Manager&);
    } cases[] = {
        {"MenuGroup/MainLobby/StageSelect", "MenuGroup/StageSelect", [](Lobby_Manager& l) -> LobbyUI_Parent* { return l.stageSelectClass; }},
        {"MenuGroup/MainLobby/TrophyRoom", "MenuGroup/TrophyRoom", [](Lobby_Manager& l) -> LobbyUI_Parent* { return l.trophyRoomClass; }},
        {"MenuGroup/MainLobby/QuestRoom", "MenuGroup/QuestRoom", [](Lobby_Manager& l) -> LobbyUI_Parent* { return l.questRoomClass; }},
    };
    for (const Case& c : cases) {
        LobbyUI_Parent* room = c.of(g.lobby());
        g.Click(c.button);
        EXPECT_TRUE(g.Widget(c.room)->activeSelf()) << c.room;
        EXPECT_TRUE(room->SceneActive) << c.room;
        EXPECT_FALSE(g.profile().mainLobbyActive) << c.room;
        g.Seconds(0.5f);
        g.Click(std::string(c.room) + "/Close");
        EXPECT_FALSE(g.Widget(c.room)->activeSelf()) << c.room;
        EXPECT_FALSE(room->SceneActive) << c.room;
        EXPECT_TRUE(g.profile().mainLobbyActive) << c.room;
        EXPECT_TRUE(g.lobby().mainLobbyClass->SceneActive) << "the main lobby stays underneath";
    }
}

// BackKey takes two frames itself, which adds to the gap: 0.2 s is 12 frames, so the presses lie
// 14 frames (about 0.23 s) apart, under the 20 frames of a third of a second. With 0.5 s they lie
// 32 frames apart.
TEST(Lobby, BackKeyTwiceWithinAThirdOfASecondQuitsOnceApartItDoesNot) {
    struct Case {
        float gap;
        bool quits;
    } cases[] = {{0.2f, true}, {0.5f, false}};
    for (const Case& c : cases) {
        // A new game for each case keeps a quit request or a counted press from reaching the next
        // one.
        LobbyGame g;
        g.BackKey();
        g.Seconds(c.gap);
        EXPECT_FALSE(g.quit());
        g.BackKey();
        EXPECT_EQ(g.quit(), c.quits) << c.gap;
    }
}

TEST(Lobby, BackKeyClosesARoomAndThatPressNeverCountsTowardsQuitting) {
    LobbyGame g;
    for (const char* room : {"StageSelect", "TrophyRoom", "QuestRoom"}) {
        g.lobby().Enter_Func(room);
        g.BackKey();  // closes the room
        EXPECT_FALSE(g.Widget(std::string("MenuGroup/") + room)->activeSelf()) << room;
        EXPECT_TRUE(g.profile().mainLobbyActive);
        // Six frames plus BackKey's own two put the presses about 0.13 s apart, so the second
        // would quit if the closing press had been counted.
        g.Seconds(0.1f);
        g.BackKey();  // the first press in the main lobby
        EXPECT_FALSE(g.quit()) << room;
        // Lets the press just made lapse, so that it cannot pair with the next one.
        g.Seconds(0.5f);
    }
    // A room opened between two presses resets the count.
    g.BackKey();
    // The presses around this visit are only three frames apart, well inside the quitting window,
    // so it is the room entry and not the elapsed time that keeps the game running.
    g.lobby().Enter_Func("TrophyRoom");
    g.Frames(1);
    g.lobby().Exit_Func(LobbyState::TrophyRoom);
    g.BackKey();
    EXPECT_FALSE(g.quit());
    // The second press counts as a first one again, hence 1 and not 2.
    EXPECT_EQ(g.lobby().mainLobbyClass->exitCount, 1);
}

TEST(Lobby, TheTutorialGateAsksOnEveryEntryAndHoldsTheBackKey) {
    LobbyGame g("ko", false);
    TutorialSystem_Manager& t = *TutorialSystem_Manager::Instance;
    t.hasTutorials = true;
    Player_Data& p = g.profile();
    p.isTutorial_FirstTutorial = p.isTutorial_PartySetting = false;
    // Drops whatever was requested during start-up, so the count below covers just the two entries
    // that follow.
    t.requests.clear();
    g.lobby().Enter_Func(LobbyState::MainLobby, -1);
    g.lobby().Enter_Func("stageselect");  // letter case ignored
    ASSERT_EQ(t.requests.size(), 2u);
    EXPECT_EQ(t.requests[0].type, TutorialType::FirstTutorial);
    EXPECT_TRUE(t.requests[0].isFirst);
    // While those tutorials are open the back key neither closes stage select nor quits.
    g.BackKey();
    EXPECT_TRUE(g.lobby().stageSelectClass->SceneActive);
    // The room is closed by a direct call because the back key is held; the two presses after it
    // would be close enough to quit if the key were free.
    g.lobby().Exit_Func(LobbyState::StageSelect);
    g.BackKey();
    g.BackKey();
    EXPECT_FALSE(g.quit());

    p.isTutorial_FirstTutorial = true;
    t.requests.clear();
    g.lobby().Enter_Func("TrophyRoom");
    // A single entry makes both requests, the room's own tutorial ahead of the general one that is
    // still pending.
    ASSERT_EQ(t.requests.size(), 2u);
    EXPECT_EQ(t.requests[0].type, TutorialType::Museum);  // the trophy room's own, on its first visit
    EXPECT_EQ(t.requests[1].type, TutorialType::PartySetting);
    g.lobby().Exit_Func(LobbyState::TrophyRoom);

    p.isTutorial_PartySetting = p.isTutorial_Museum = true;
    t.requests.clear();
    g.lobby().Enter_Func("TrophyRoom");
    EXPECT_TRUE(t.requests.empty());
}

TEST(Lobby, ThePartyStandsOnItsStandPointsAndIsShownAgainAfterAChange) {
    LobbyGame g;
    MainLobby_Script& m = *g.lobby().mainLobbyClass;
    Player_Data& p = g.profile();
    // Counts only active children, so a hidden figure left under a stand point does not pass for a
    // party member.
    auto standing = [&](int s) {
        SceneObject* point = m.partyMemberTrfArr[static_cast<std::size_t>(s)];
        int n = 0;
        for (int i = 0; i < point->childCount(); ++i) n += point->GetChild(i)->activeSelf() ? 1 : 0;
        return n;
    };
    // The index is the stand point, the value is the unit and -1 is an empty place: unit 0 stands
    // on point 0 and unit 3 on point 3.
    p.partyUnitIdArr = {0, -1, -1, 3, -1};
    g.lobby().Enter_Func(LobbyState::MainLobby, -1);
    g.Frames(2);
    ASSERT_EQ(m.partyMemberObjList.size(), 2u);
    EXPECT_EQ(standing(0), 1);
    EXPECT_EQ(standing(3), 1);
    EXPECT_EQ(standing(1) + standing(2) + standing(4), 0);
    // The object list skips empty places, so entry 1 is the unit on point 3, not on point 1.
    Unit_Script* u = m.partyMemberObjList[1]->GetComponent<Unit_Script>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->unitID, 3);
    EXPECT_EQ(u->moveSpeed, 0);  // the lobby display stands still

    p.partyUnitIdArr = {-1, 2, -1, -1, -1};
    g.lobby().Enter_Func(LobbyState::MainLobby, -1);
    g.Frames(2);
    ASSERT_EQ(m.partyMemberObjList.size(), 1u);
    EXPECT_EQ(standing(0) + standing(3), 0);
    EXPECT_EQ(standing(1), 1);

    // No frame passes before the check, so the entry call itself has to empty the list.
    p.partyUnitIdArr = {-1, -1, -1, -1, -1};
    g.lobby().Enter_Func(LobbyState::MainLobby, -1);
    EXPECT_TRUE(m.partyMemberObjList.empty());
}

TEST(Lobby, TheMainLobbyFoldsAwayForABattleAndComesBackWithItsMusic) {
    LobbyGame g;
    RectTransform* r = g.lobby().mainLobbyClass->thisRTrf;
    EXPECT_EQ(r->sizeDelta.y, 0);
    g.audio().Clear();
    g.StartBattle();
    EXPECT_EQ(r->sizeDelta.y, 600);
    EXPECT_FALSE(g.profile().mainLobbyActive);
    EXPECT_TRUE(g.lobby().mainLobbyClass->partyMemberObjList.empty()) << "the party went back to the pool";
    // Cleared again here so that a lobby track found below can only have been requested on the way
    // back.
    g.audio().Clear();
    g.battle().ExitBattle_Func();
    // The fold is checked after 36 frames, and the battle buttons and the lobby flag only after
    // 72.
    g.Seconds(0.6f);
    EXPECT_EQ(r->sizeDelta.y, 0);
    g.Seconds(0.6f);
    EXPECT_FALSE(g.Widget("BattleUI")->activeSelf()) << "no battle buttons over the lobby";
    EXPECT_TRUE(g.profile().mainLobbyActive);
    bool lobbyMusic = false;
    for (const AudioRequest& q : g.audio().requests()) lobbyMusic |= q.kind == AudioRequest::Kind::Play && q.clip == "BGM_Lobby";
    EXPECT_TRUE(lobbyMusic);
}
