// The party-setting room: one card per unit kind in rows of five (locked until its stage), five
// party slots, and the selected unit's picture and figures. Cards are dragged onto slots to join,
// replace, swap or move, and dragged out of the slots to leave the party; each change is saved at
// once through the profile. The feed button opens the feeding room for the selected unit.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lobby/LobbyUI_Parent.h"
#include "platform/math.h"
#include "platform/routine.h"

class Image;
class PartySlot_Script;
class Text;
class UnitCard_Script;

class PartySetting_Script : public Cloneable<PartySetting_Script, LobbyUI_Parent> {
public:
    SceneObject* unitCardGroupTrf = nullptr;
    Vector2 unitCardGap{200, 226};
    SceneObject* unitCardObj = nullptr;  // the card template
    std::vector<UnitCard_Script*> unitCardClassArr;
    std::vector<Vector2> unitCardPosInitArr;
    UnitCard_Script* selectCardClass = nullptr;
    std::int32_t selectUnitID = 0;
    bool isTouchOn = false;
    std::array<PartySlot_Script*, 5> partySlotClassArr{};
    PartySlot_Script* contactCardClass = nullptr;
    PartySlot_Script* disbandCardClass = nullptr;
    SceneObject* partySlotGroupTrf = nullptr;
    std::array<Text*, 8> unitInfoTextArr{};
    Image* unitImage = nullptr;
    Image* unitShadowImage = nullptr;
    std::string changeUnitSprite;
    float unitImagePivotAxisY = 0;
    Vector2 unitShadowSize{1, 0.35f};
    Vector2 touchOffsetPos{};
    bool isActive = false;
    Text* feedText = nullptr;
    Text* backText = nullptr;

    void InitUI_Func() override;
    void EnterUI_Func(std::int32_t _referenceID) override;
    void Exit_Func() override;
    void Relocalize_Func() override;
    void ReturnUI_Func() override;

    void SelectUnit_Func(UnitCard_Script* _unitCardClass, bool _isTouchOn);
    void DragBegin_Func(UnitCard_Script* _unitCardClass);
    void Dragging_Func(UnitCard_Script* _unitCardClass);
    void DragEnd_Func(UnitCard_Script* _unitCardClass);
    void ContactCard_Func(PartySlot_Script* _partySlotClass);
    void DecontactCard_Func();
    void OnDisbandPartySlot_Func(PartySlot_Script* _partySlotClass) { disbandCardClass = _partySlotClass; }
    void JoinParty_Func(std::int32_t _partySlotId, std::int32_t _unitId);
    void DisbandParty_Func(std::int32_t _partySlotId, std::int32_t _unitId);
    void UnlockCard_Func(std::int32_t _cardID);
    void PrintInfoUI_Func();
    void OnFeeding_Func();
    void LevelUp_Func();
    void PrintUnitImage_Func();
    void RotateUnitImage_Func();
    void OnSceneActive();

    void OnAnimationEvent(std::string_view eventName) override;

protected:
    bool BackKeyCloses() const override;

private:
    void InitUnitCardSlot_Func();
    void InitPartySlot_Func();
    void InitPartymember_Func();
    void SyncParty();
    void ReadyUnitImage_Func();
    float UnitScale(std::int32_t unitID) const;
    float PictureHalfHeight() const;
    Routine DisplayAni_Cor();
    Vector3 pictureHome_{};  // the picture's authored local position, before the unit's offset
    Vector2 pressPos_{};     // where the finger went down on the selected card
};
