/*
 * Plays the press sound and reports the card's index to its room, both of which Init_Func must
 * have set beforehand.
 */
#include "lobby/StoreCard_Script.h"

#include "lobby/RoomWidgets.h"
#include "lobby/StoreRoom_Script.h"

void StoreCard_Script::Init_Func(StoreRoom_Script* _storeRoomClass, std::int32_t _cardID) {
    storeRoomClass = _storeRoomClass;
    cardID = _cardID;
}

void StoreCard_Script::OnButton_Func() {
    RoomWidgets::PlaySfx(SoundType::SFX_btn_press);
    if (storeRoomClass) storeRoomClass->OnListButton_Func(cardID);
}
