// The stage-select room: the next normal and special stage with its record (stars, best time,
// most kills), the four drink toggles armed from the profile's stock, and the two battle buttons.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "data/Enums.h"
#include "lobby/LobbyUI_Parent.h"

class DrinkBtn_Script;
class Text;

class StageSelect_Script : public Cloneable<StageSelect_Script, LobbyUI_Parent> {
public:
    Text* titleText = nullptr;
    std::array<Text*, 2> stageTitleTextArr{};  // 0 normal, 1 special
    // The record of each card's stage: its stars, best winning time and most kills.
    std::array<Text*, 2> starsTextArr{}, bestTextArr{}, killsTextArr{};
    SceneObject* drinkGroupRTrf = nullptr;
    SceneObject* drinkBtnObj = nullptr;  // the toggle template
    std::array<DrinkBtn_Script*, 4> drinkBtnClassArr{};

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;

    void BattleEnterNormal_Func();
    void BattleEnterSpecial_Func();
    void OnDrinkBtn_Func(std::int32_t _btnID, bool _isOn);
    void InitStageSelect_Func();

    // "1:18.38" for 7838 hundredths of a second.
    static std::string FormatCentis(std::int32_t centis);

protected:
    bool BackKeyCloses() const override;

private:
    void ShowRecord_Func(int card, BattleType type, std::int32_t stage);
};
