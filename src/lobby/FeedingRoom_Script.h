// The feeding room, opened over the party-setting room for a unit or over the hero room for the
// hero (999): a level-up paid in gold, and for units four food columns, each eating one piece of
// its food from the pantry to raise one food level (the rare food up to 51, the legendary one up
// to 11). A banner celebrates each upgrade and locks the buttons for its 0.5 s, so a double press
// pays once. Closing hands control back to the room that opened it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "lobby/LobbyUI_Parent.h"

class Food_Script;
class HeroManagement_Script;
class Image;
class PartySetting_Script;
class Text;

class FeedingRoom_Script : public Cloneable<FeedingRoom_Script, LobbyUI_Parent> {
public:
    static constexpr int kFoods = 20;
    static constexpr int kRareCap = 50;    // column 2 closes once its level is above this
    static constexpr int kLegendCap = 10;  // column 3 likewise

    Text* foodText = nullptr;
    bool isUpgradeReady = false;
    Image* upgradeFocusImage = nullptr;
    std::int32_t selectUnitID = -1;
    bool isActive = false;
    Text* upgradeText = nullptr;
    Text* backText = nullptr;
    std::array<Image*, kFoods> InventoryFoodImage{};
    std::array<Text*, kFoods> InventoryFoodText{};
    std::array<Food_Script*, kFoods> foodClassArr{};
    std::array<Image*, 4> UpgradeNeedFoodBackGround{};
    std::array<Image*, 4> UpgradeNeedFoodImage{};
    std::array<Text*, 4> UpgradeNeedFoodText{};
    std::array<Text*, 4> UpgradeNeedFoodLevelText{};
    std::array<Text*, 4> UpgradeBtnFoodText{};
    std::array<Image*, 4> UpgradeBtnImage{};
    Text* LevelupText = nullptr;
    Text* titleText = nullptr;
    PartySetting_Script* party_script = nullptr;
    HeroManagement_Script* heromanagement_script = nullptr;
    bool LevelUpBtnActive = true;
    FeedingRoomState feedingRoomState = FeedingRoomState::None;
    Text* charLevelUpText = nullptr;
    std::int32_t charLevelUpCost = 0;

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;
    void CloseNow_Func() override;

    void OnCharLevelUp_Func();
    void BtnFood_UpgradeFunc(std::int32_t id);
    void FoodBtnClick_Func(std::int32_t id);
    void PrintFoodInfo_Func(const Food_Script* _foodClass);
    void UpgradeBegin_Func(const Food_Script* _foodClass);
    void UpgradeEnd_Func();
    void AnimationStart_Func();
    void AnimationFinish_Func();
    void Levelup_deFunc();
    void ResetLevelUpBtn_Func();
    bool PayFoodFuncCheck() const { return false; }

    void OnAnimationEvent(std::string_view eventName) override;

    // The gold a level-up costs from `level` (-1: the character's current level).
    std::int32_t LevelUpCost(std::int32_t level) const;
    // The same price for any kind (Player_Data::kHeroId: the hero) at `level`, for callers
    // outside the room.
    static std::int32_t LevelUpCostOf(std::int32_t unitID, std::int32_t level);

protected:
    bool BackKeyCloses() const override;

private:
    bool IsHero() const { return selectUnitID == 999; }
    std::int32_t CurrentLevel() const;
    void PrintCharUpgradeCost_Func(std::int32_t _charLevel);
    void UpdateInventory();
    void UpgradeNeedFood_DeFunc();
    void UpgradeNeedFood_ActiveFunc();
    bool PayFoodFuncCheck(int column) const;
    void PayFoodFuncCost(int column);
    void InitSelect_Func();
    void ShowAvailability(int column);
    void ShowCaps();
    void ShowLevels();
    void PaintLevelUp(bool affordable);
    void Bounce(Image* image);
    std::int32_t NeedFood(int column) const;
};
