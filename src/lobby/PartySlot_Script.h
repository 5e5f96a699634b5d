// One of the five party slots: its drop marker, the card it holds (JoinUnitData) and the 2D
// volume that feels dragged unit cards. Every join and every emptying goes through the profile,
// so the slot and the saved party always agree.
#pragma once
#include <cstdint>

#include "data/Enums.h"
#include "platform/behaviour.h"

class PartySetting_Script;
class SceneObject;
class UnitCard_Script;

// The card a slot holds.
class JoinUnitData {
public:
    UnitCard_Script* joinUnitCardClass() const { return m_JoinUnitCardClass; }
    SceneObject* joinUnitCardObj() const { return m_JoinUnitCardObj; }
    bool isDataOn() const { return m_IsDataOn; }
    // With a card: hold it, which puts the card in the party state; with null: let go of it.
    void Init_Func(UnitCard_Script* _joinUnitCardClass);

private:
    UnitCard_Script* m_JoinUnitCardClass = nullptr;
    SceneObject* m_JoinUnitCardObj = nullptr;
    bool m_IsDataOn = false;
};

class PartySlot_Script : public Cloneable<PartySlot_Script> {
public:
    std::int32_t slotId = -1;
    PartySetting_Script* partySettingClass = nullptr;
    SceneObject* contactCheckTrf = nullptr;  // the drop marker
    bool isContactState = false;
    SlotState slotState = SlotState::None;
    JoinUnitData joinUnitData;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(PartySetting_Script* _partySettingClass, std::int32_t _slotId, SlotState _cardState);
    void OnEmpty_Func();
    void OnContact_Func();
    void OnDecontact_Func();
    void JoinParty_Func(UnitCard_Script* _unitCardClass, bool _isSwap);

    void OnTriggerEnter(TriggerVolume* other) override;
    void OnTriggerExit(TriggerVolume* other) override;

private:
    void SetMarkerScale(float scale);
};
