/*
 * A slot holds one card and reports to the party room. The trigger handlers only tell the room
 * what a dragged card touches or leaves, and do nothing until the room is active. JoinParty_Func
 * and OnEmpty_Func change what the slot holds and pass the slot and card ids to the room.
 * Init_Func comes first, since it supplies the room pointer and finds the marker.
 */
#include "lobby/PartySlot_Script.h"

#include "lobby/PartySetting_Script.h"
#include "lobby/RoomWidgets.h"
#include "lobby/UnitCard_Script.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"

void JoinUnitData::Init_Func(UnitCard_Script* _joinUnitCardClass) {
    if (_joinUnitCardClass) {
        m_JoinUnitCardClass = _joinUnitCardClass;
        m_JoinUnitCardObj = _joinUnitCardClass->gameObject();
        m_IsDataOn = true;
        _joinUnitCardClass->cardState = CardState::Active_Party;
        return;
    }
    m_IsDataOn = false;
    // The card goes back to Active before the pointer is cleared, because afterwards nothing here
    // could reach it.
    if (m_JoinUnitCardClass) m_JoinUnitCardClass->cardState = CardState::Active;
    m_JoinUnitCardClass = nullptr;
    m_JoinUnitCardObj = nullptr;
}

void PartySlot_Script::Init_Func(PartySetting_Script* _partySettingClass, std::int32_t _slotId, SlotState _cardState) {
    partySettingClass = _partySettingClass;
    slotId = _slotId;
    slotState = _cardState;
    contactCheckTrf = gameObject()->Find("Marker");
    isContactState = false;
    SetMarkerScale(1);
}

void PartySlot_Script::SetMarkerScale(float scale) {
    if (contactCheckTrf) contactCheckTrf->transform().SetLocalScale({scale, scale, 1});
}

void PartySlot_Script::OnContact_Func() {
    isContactState = true;
    SetMarkerScale(1.2f);
}

void PartySlot_Script::OnDecontact_Func() {
    isContactState = false;
    SetMarkerScale(1);
}

void PartySlot_Script::JoinParty_Func(UnitCard_Script* _unitCardClass, bool) {
    if (!_unitCardClass) return;
    isContactState = false;
    // Scale 0 hides the marker; OnDecontact_Func, which OnEmpty_Func calls, brings it back at 1.
    SetMarkerScale(0);
    joinUnitData.Init_Func(_unitCardClass);
    RoomWidgets::MoveToCanvasPoint(_unitCardClass->gameObject(), RoomWidgets::CanvasPoint(gameObject()));
    slotState = SlotState::Joined;
    if (partySettingClass) partySettingClass->JoinParty_Func(slotId, _unitCardClass->cardId);
}

void PartySlot_Script::OnEmpty_Func() {
    OnDecontact_Func();
    if (UnitCard_Script* card = joinUnitData.joinUnitCardClass()) {
        // The room needs the card's id, so the slot lets go of the card last. With no card held,
        // only the marker and the state are reset.
        if (partySettingClass) partySettingClass->DisbandParty_Func(slotId, card->cardId);
        card->InitPos_Func();
        joinUnitData.Init_Func(nullptr);
    }
    slotState = SlotState::Empty;
}

void PartySlot_Script::OnTriggerEnter(TriggerVolume* other) {
    if (!partySettingClass || !partySettingClass->isActive || !other->gameObject()->CompareTag(UnitCard_Script::kTag)) return;
    partySettingClass->ContactCard_Func(this);
    if (joinUnitData.isDataOn() && other->gameObject() == joinUnitData.joinUnitCardObj())
        partySettingClass->disbandCardClass = nullptr;  // the card came back to its own slot
}

void PartySlot_Script::OnTriggerExit(TriggerVolume* other) {
    if (!partySettingClass || !partySettingClass->isActive || !other->gameObject()->CompareTag(UnitCard_Script::kTag)) return;
    // An empty slot just ends the contact. A filled one reacts only when its own card leaves, so
    // another card dragged across it does not mark it for disbanding.
    if (slotState == SlotState::Empty)
        partySettingClass->DecontactCard_Func();
    else if (slotState == SlotState::Joined && other->gameObject() == joinUnitData.joinUnitCardObj())
        partySettingClass->OnDisbandPartySlot_Func(this);
}
