// One goods card of a store tab; pressing it opens the confirmation pop-up for its goods.
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class StoreRoom_Script;

class StoreCard_Script : public Cloneable<StoreCard_Script> {
public:
    StoreRoom_Script* storeRoomClass = nullptr;
    std::int32_t cardID = -1;  // 0..3 within its tab

    bool UsesFrameHooks() const override { return false; }
    void Init_Func(StoreRoom_Script* _storeRoomClass, std::int32_t _cardID);
    void OnButton_Func();
};
