// The trophy room: every trophy with the number held and its current total bonus, one list
// entry per trophy made once from the entry template and refreshed on every entry.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/LobbyUI_Parent.h"

class Image;
class Text;
class TrophyRoom_Script;

class TrophyList_Script : public Cloneable<TrophyList_Script> {
public:
    TrophyRoom_Script* trophyRoomClass = nullptr;
    Image* trophyImage = nullptr;
    Text* trophyNumText = nullptr;
    Text* trophyEffectText = nullptr;

    void Init_Func(TrophyRoom_Script* _trophyRoomClass, std::int32_t _trophyID);
    void SetNum_Func(std::int32_t _trophyID);
    bool UsesFrameHooks() const override { return false; }

    // The bonus of all held copies as the room shows it: whole percent for most kinds, points
    // for critical chances, a multiplier for the units' critical damage.
    static std::string BonusText(std::int32_t trophyID, float effect, int languageID);
};

class TrophyRoom_Script : public Cloneable<TrophyRoom_Script, LobbyUI_Parent> {
public:
    SceneObject* listGroupTrf = nullptr;
    SceneObject* trophyListObj = nullptr;  // the entry template
    std::vector<TrophyList_Script*> trophyListClassArr;
    Text* titleText = nullptr;

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;

protected:
    bool BackKeyCloses() const override;
};
