// The gacha panel: a purchase from the store is granted to the profile here, then revealed: the
// bought box shrinks away and a card per item flips in, 0.05 s apart; the clear button closes the
// panel once every card is shown. Gold and minerals are granted with the store's message only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/Enums.h"
#include "data/Store_Data.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class GachaCard_Script;
class Image;
class SceneObject;
class StoreRoom_Script;
class Text;

class Gacha_Script : public Cloneable<Gacha_Script> {
public:
    StoreRoom_Script* storeRoomClass = nullptr;
    bool isActive = false;
    SceneObject* boxTrf = nullptr;
    Text* boxText = nullptr;
    Image* boxImage = nullptr;
    std::vector<GachaCard_Script*> gachaCardArr;
    std::int32_t gachaCountMax = 0;
    std::int32_t gachaCount = 0;
    SceneObject* clearBtnObj = nullptr;
    std::string cardBgSpriteArr[3] = {"card_bg_gold", "card_bg_food", "card_bg_special"};

    void Init_Func(StoreRoom_Script* _storeRoomClass);
    void BuyStoreGoods_Func(const Store_Data& _storeData);
    void BuyWealth_Func(const Store_Data& _storeData);
    void BuyFoodBox_Func(const Store_Data& _storeData);
    void BuyTrophy_Func(const Store_Data& _storeData);
    void BuyDrink_Func(const Store_Data& _storeData);
    void SetGachaCard_Func(CardBgType _cardBgType, std::string_view _iconSprite, const std::string& _text);
    void PrintGacha_Func(std::string_view _gachaSprite, const std::string& _text);
    void PrintGachaDirection_Func();
    void CardResizeClear_Func();
    void Deactive_Func();

private:
    Routine PrintGachaDirection_Cor();
};
