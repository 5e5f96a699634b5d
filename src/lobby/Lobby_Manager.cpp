/*
 * Finds the rooms once, in Init_Cor, and from then on passes calls on to them. Entering and
 * leaving go through Room, which logs and returns null for an index outside the table or for an
 * empty place, so the caller only has to test the pointer. The feeding room lies over the room
 * that opened it, and closing it leads back there through ReturnUI_Func. CloseRooms_Func and
 * BattleEnter_Func clear the lobby for a battle.
 */
#include "lobby/Lobby_Manager.h"

#include "core/TranslationSystem_Manager.h"

#include <string>

#include "core/Game_Manager.h"
#include "core/Vintrel_Library.h"
#include "data/PlayerWealth_Script.h"
#include "data/Player_Data.h"
#include "lobby/LobbyUI_Parent.h"
#include "lobby/MainLobby_Script.h"
#include "lobby/QuestRoom_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "services/TutorialSystem_Manager.h"

Lobby_Manager* Lobby_Manager::Instance = nullptr;

Routine Lobby_Manager::Init_Cor() {
    Instance = this;
    // The child's position decides the room id: child 3 gets the LobbyState of value 3. A missing
    // panel or behaviour leaves null at its own index, so the rooms after it keep their places.
    for (int i = 0; i < kRooms; ++i) {
        SceneObject* panel = menuGroupTrf ? menuGroupTrf->GetChild(i) : nullptr;
        LobbyUI_Parent* room = panel ? panel->GetComponent<LobbyUI_Parent>() : nullptr;
        if (room) room->Init_Func(this, static_cast<LobbyState>(i));
        lobbyUIParentClassArr[static_cast<std::size_t>(i)] = room;
    }
    auto at = [this](LobbyState s) { return lobbyUIParentClassArr[static_cast<std::size_t>(ToValue(s))]; };
    // The casts give null when the place is empty or holds another class, so users of these
    // pointers must test them.
    mainLobbyClass = dynamic_cast<MainLobby_Script*>(at(LobbyState::MainLobby));
    stageSelectClass = dynamic_cast<StageSelect_Script*>(at(LobbyState::StageSelect));
    heroManagementClass = at(LobbyState::HeroManagement);
    partySettingClass = at(LobbyState::PartySetting);
    storeRoomClass = at(LobbyState::StoreRoom);
    questRoomClass = dynamic_cast<QuestRoom_Script*>(at(LobbyState::QuestRoom));
    trophyRoomClass = dynamic_cast<TrophyRoom_Script*>(at(LobbyState::TrophyRoom));
    feedingRoomClass = at(LobbyState::FeedingRoom);
    if (TranslationSystem_Manager* t = TranslationSystem_Manager::Instance)
        t->onLanguageChanged.push_back([this] { Relocalize_Func(); });
    co_return;
}

LobbyUI_Parent* Lobby_Manager::Room(std::int32_t index, const char* what) const {
    if (index < 0 || index >= kRooms) {
        LogBug(std::string(what) + " : 로비 번호가 범위를 벗어났습니다 " + std::to_string(index));
        return nullptr;
    }
    LobbyUI_Parent* room = lobbyUIParentClassArr[static_cast<std::size_t>(index)];
    if (!room) LogBug(std::string(what) + " : 아직 없는 방입니다 " + ToName(static_cast<LobbyState>(index)));
    return room;
}

void Lobby_Manager::Enter_Func(LobbyState _lobbyState, std::int32_t _referenceID) {
    LobbyUI_Parent* room = Room(ToValue(_lobbyState), "Enter_Func");
    if (!room) return;
    room->EnterUI_Func(_referenceID);
    // After the room's own entry, so it wins over a room that hid the display while entering.
    Player_Data* p = Player_Data::Instance;
    if (p && p->playerWealthClass) p->playerWealthClass->Active_Func();
    if (!p || !TutorialSystem_Manager::Instance) return;
    // At most one tutorial is asked for per entry: party setting waits until the first tutorial's
    // flag is set.
    if (!p->isTutorial_FirstTutorial)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::FirstTutorial, true);
    else if (!p->isTutorial_PartySetting)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::PartySetting, true);
}

void Lobby_Manager::Enter_Func(std::string_view _loobyTypeText) {
    LobbyState s = Vintrel_Library::ToEnum<LobbyState>(_loobyTypeText);
    if (s == LobbyState::None) return;
    Enter_Func(s, -1);
}

void Lobby_Manager::Exit_Func(std::int32_t _lobbyTypeID) {
    if (LobbyUI_Parent* room = Room(_lobbyTypeID, "Exit_Func")) room->Exit_Func();
}

void Lobby_Manager::OnFeedingRoom_Func(std::int32_t _selectUnitID) {
    if (feedingRoomClass) feedingRoomClass->EnterUI_Func(_selectUnitID);
}

void Lobby_Manager::OffFeedingRoom_Func(std::int32_t _selectUnitID) {
    // 999 leads back to hero management, any other id to party setting. ReturnUI_Func is used
    // because the room stayed open underneath; a fresh entry would reset its selection.
    LobbyUI_Parent* back = _selectUnitID == 999 ? heroManagementClass : partySettingClass;
    if (back) back->ReturnUI_Func();
}

void Lobby_Manager::CloseRooms_Func() {
    // Stops before index 0: the main lobby has its own Exit_Func, and CloseNow_Func preserves the
    // flag which that exit lowers.
    for (int i = kRooms - 1; i > 0; --i) {
        LobbyUI_Parent* room = lobbyUIParentClassArr[static_cast<std::size_t>(i)];
        if (room && room->gameObject()->activeSelf()) room->CloseNow_Func();
    }
}

void Lobby_Manager::BattleEnter_Func(BattleType _battleType) {
    Exit_Func(LobbyState::StageSelect);
    // The main lobby goes last, so its exit has the final word on mainLobbyActive and leaves it
    // false.
    Exit_Func(LobbyState::MainLobby);
    if (Game_Manager::Instance) Game_Manager::Instance->BattleEnter_Func(_battleType, -1);
}

void Lobby_Manager::Relocalize_Func() {
    for (LobbyUI_Parent* room : lobbyUIParentClassArr)
        if (room) room->Relocalize_Func();
}
