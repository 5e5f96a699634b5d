// The store's confirmation pop-up: the goods' picture, title, description, the odds of a box,
// and the price on the pay button. Paying goes through the profile with the store's payer id; a
// refused payment shakes the button and changes nothing.
#pragma once
#include <cstdint>
#include <string>

#include "data/Store_Data.h"
#include "platform/behaviour.h"

class Image;
class SceneObject;
class StoreRoom_Script;
class Text;

class StorePopUp_Script : public Cloneable<StorePopUp_Script> {
public:
    StoreRoom_Script* storeRoomClass = nullptr;
    Text* titleText = nullptr;
    Text* contentText = nullptr;
    Text* oddsText = nullptr;
    SceneObject* btnRTrf = nullptr;
    Text* goodsText = nullptr;
    Image* goodsImage = nullptr;
    Store_Data storeData;
    Text* costText = nullptr;
    Image* costImage = nullptr;
    Text* currencyText = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(StoreRoom_Script* _storeRoomClass);
    void Active_Func(const Store_Data& _storeData, std::int32_t listID, std::int32_t cardID);
    void OnPayButton_Func();
    void ResetCard_Func();
    void Deactive_Func();

    // The odds a player is shown for a goods record, from the draw's own tables; "" for goods
    // that are not random.
    static std::string OddsText(const Store_Data& goods, int languageID);
};
