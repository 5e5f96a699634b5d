// The store: three tabs of four goods (gold, boxes, drinks), each a card that opens the
// confirmation pop-up; a paid purchase goes to the gacha panel, which grants and reveals it. The
// store plays its own music and owns the random food draw the boxes and battle rewards share.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "data/Enums.h"
#include "data/Store_Data.h"
#include "lobby/LobbyUI_Parent.h"

class Button;
class Gacha_Script;
class Image;
class StorePopUp_Script;
class Text;

class StoreRoom_Script : public Cloneable<StoreRoom_Script, LobbyUI_Parent> {
public:
    static constexpr int kTabs = 3;
    static constexpr int kCardsPerTab = 4;

    StorePopUp_Script* popUpClass = nullptr;
    SceneObject* resultMessageObj = nullptr;
    Gacha_Script* gachaClass = nullptr;
    SceneObject* storeListTrf = nullptr;
    std::array<SceneObject*, kTabs + 1> storeCardGroupObjArr{};      // by tab number (1..3)
    std::array<SceneObject*, 16> storeListCardTrfArr{};              // by store data id
    std::array<Text*, 16> storeCardTitleTextArr{};
    std::array<Image*, 16> storeCardImageArr{};
    std::array<Image*, 16> storeCardPriceIconImageArr{};
    std::array<Text*, 16> storeCardPriceTextArr{};
    std::array<Button*, 16> stpreCardPriceBtnArr{};
    std::array<SceneObject*, 16> storeCardPriceGroupTrfArr{};
    SceneObject* storeCardObj = nullptr;
    std::vector<Store_Data> storeDataArr;  // by store data id
    std::int32_t storeState = 0, listID = 0;
    std::int32_t cardID = -1, storeDataID = -1;
    std::array<Text*, kTabs + 1> tabBtnTextArr{};

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;
    void ShowTabNames_Func();

    void OnTapBtn_Func(std::int32_t _listID);
    void OnListButton_Func(std::int32_t _cardID);
    void BuyStoreGoods_Func(std::int32_t _storeDataID);
    void OnResultMessage_Func();
    static std::int32_t GetFoodRandID_Func(FoodGrade _checkFoodGrade);
    static std::int32_t GetFoodRandID_SpecialFunc(FoodGrade _checkFoodGrade);

protected:
    bool BackKeyCloses() const override;

private:
    void Init_Func();
    void InitCard_Func();
    void InitStoreUI_Func();
    void InitUIData_Func();
};
