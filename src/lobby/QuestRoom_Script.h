// The quest room: a board that opens with its animation and closes. It is a room of its own,
// so it takes the main lobby's back key while open: the back key closes it and never counts
// towards quitting.
#pragma once
#include "lobby/LobbyUI_Parent.h"

class QuestRoom_Script : public Cloneable<QuestRoom_Script, LobbyUI_Parent> {
public:
    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;

protected:
    bool BackKeyCloses() const override { return true; }
};
