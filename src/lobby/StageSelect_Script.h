// The stage-select room: the next normal and special stage, the four drink toggles armed
// from the profile's stock, and the two battle buttons.
#pragma once
#include <array>
#include <cstdint>

#include "lobby/LobbyUI_Parent.h"

class DrinkBtn_Script;
class Text;

class StageSelect_Script : public Cloneable<StageSelect_Script, LobbyUI_Parent> {
public:
    Text* titleText = nullptr;
    std::array<Text*, 2> stageTitleTextArr{};  // 0 normal, 1 special
    SceneObject* drinkGroupRTrf = nullptr;
    SceneObject* drinkBtnObj = nullptr;  // the toggle template
    std::array<DrinkBtn_Script*, 4> drinkBtnClassArr{};

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;

    void BattleEnterNormal_Func();
    void BattleEnterSpecial_Func();
    void OnDrinkBtn_Func(std::int32_t _btnID, bool _isOn);
    void InitStageSelect_Func();

protected:
    bool BackKeyCloses() const override;
};
