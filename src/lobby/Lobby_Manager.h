// The lobby: the room table in LobbyState order, opening and closing rooms, the tutorial gate
// on every room entry, and the hand-over to a battle. Rooms of the table are the children of
// menuGroupTrf in LobbyState order; a panel without a room behaviour holds its place.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class LobbyUI_Parent;
class MainLobby_Script;
class StageSelect_Script;
class TrophyRoom_Script;
class QuestRoom_Script;
class SceneObject;

class Lobby_Manager : public Cloneable<Lobby_Manager> {
public:
    static Lobby_Manager* Instance;
    ~Lobby_Manager() override {
        if (Instance == this) Instance = nullptr;
    }

    SceneObject* menuGroupTrf = nullptr;  // authored
    static constexpr int kRooms = 9;
    std::array<LobbyUI_Parent*, kRooms> lobbyUIParentClassArr{};
    MainLobby_Script* mainLobbyClass = nullptr;
    StageSelect_Script* stageSelectClass = nullptr;
    LobbyUI_Parent* heroManagementClass = nullptr;
    LobbyUI_Parent* partySettingClass = nullptr;
    LobbyUI_Parent* feedingRoomClass = nullptr;
    LobbyUI_Parent* storeRoomClass = nullptr;
    TrophyRoom_Script* trophyRoomClass = nullptr;
    QuestRoom_Script* questRoomClass = nullptr;

    // The frame in which a room used the back key to close itself.
    std::int64_t backKeyUsedFrame = -1;

    Routine Init_Cor();
    void Enter_Func(LobbyState _lobbyState, std::int32_t _referenceID);
    void Enter_Func(std::string_view _loobyTypeText);
    void Exit_Func(LobbyState _lobbyState) { Exit_Func(ToValue(_lobbyState)); }
    void Exit_Func(std::int32_t _lobbyTypeID);
    void OnFeedingRoom_Func(std::int32_t _selectUnitID);
    void OffFeedingRoom_Func(std::int32_t _selectUnitID);
    void BattleEnter_Func(BattleType _battleType);
    // Every room still open over the main lobby closes at once (the feeding room first); the
    // game calls it whenever it leaves the lobby for a battle.
    void CloseRooms_Func();
    // Every room's own texts in the language now shown.
    void Relocalize_Func();

private:
    LobbyUI_Parent* Room(std::int32_t index, const char* what) const;
};
