// One unit card of the party-setting grid: its portrait, its lock overlay with the unlock stage,
// and the pointer events (select on press, then the three drag steps) it hands to the room while
// the unit is owned. A 2D volume tagged "UnitCard" lets the party slots feel it.
#pragma once
#include <cstdint>
#include <vector>

#include "data/Enums.h"
#include "platform/behaviour.h"

class Image;
class PartySetting_Script;
class SceneObject;
class Text;

class UnitCard_Script : public Cloneable<UnitCard_Script> {
public:
    static constexpr const char* kTag = "UnitCard";

    std::int32_t cardId = -1;
    PartySetting_Script* partySettingClass = nullptr;
    CardState cardState = CardState::None;
    Image* unitImage = nullptr;
    std::vector<SceneObject*> cardStateObjArr;  // 0: the lock overlay
    Text* unlockConditionText = nullptr;
    Text* levelText = nullptr;
    Text* nameText = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(PartySetting_Script* _partySettingClass, std::int32_t _cardId, CardState _cardState);
    void SetState_Func(CardState _cardState);
    void OnSelect_Func(bool _isTouchOn);
    void DragBegin_Func();
    void Dragging_Func();
    void DragEnd_Func();
    void InitPos_Func();
    void ResetScale_Func();
    // The level badge after a level-up in the feeding room.
    void PrintLevel_Func();

private:
    bool Usable() const { return cardState == CardState::Active || cardState == CardState::Active_Party; }
};
