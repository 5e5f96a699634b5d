// The main lobby (room 0): the hero and the party standing in the lobby scene, the room
// buttons and the wealth display on its panel, the lobby music, and quitting with two releases
// of the back key within 0.3 s.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "lobby/LobbyUI_Parent.h"

class Player_Script;
class RectTransform;

class MainLobby_Script : public Cloneable<MainLobby_Script, LobbyUI_Parent> {
public:
    RectTransform* thisRTrf = nullptr;
    std::array<SceneObject*, 5> partyMemberTrfArr{};  // authored stand points
    std::vector<SceneObject*> partyMemberObjList;
    Player_Script* playerClass = nullptr;  // authored
    std::int32_t exitCount = 0;

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;

    void PrintPartyMember_Func();
    void HidePartyMember_Func();
    void SetSortingOrder_Func();
    void disable_DoubleClick() { exitCount = 0; }

    void Update() override;
};
