// One drink toggle of the stage-select room: the drink's picture, name and effect, its stock
// (shown up to 99) and the mark shown while it is armed. Pressing it asks the room to arm or
// disarm the drink; with none in stock it stands dimmed and takes no press (unless armed, so it
// can still be disarmed).
#pragma once
#include <cstdint>

#include "platform/behaviour.h"

class Image;
class StageSelect_Script;
class Text;

class DrinkBtn_Script : public Cloneable<DrinkBtn_Script> {
public:
    StageSelect_Script* stageSelectClass = nullptr;
    std::int32_t btnID = -1;
    Image* dirnkImage = nullptr;
    SceneObject* selectImageObj = nullptr;
    Text* numText = nullptr;
    Image* slotImage = nullptr;
    Text* nameText = nullptr;
    Text* effectText = nullptr;

    void Init_Func(StageSelect_Script* _stageSelectClass, std::int32_t _btnID);
    // Finds its widgets ("Slot", "Picture", "Mark", "Num", "Name", "Effect") and binds its button.
    void SetNum_Func(std::int32_t _num);
    void OnSelect_Func(bool _isOn);
    void OnButton_Func();
    // The drink's name and effect in the language shown.
    void ShowTexts_Func();
    bool isOn() const;
    bool isDimmed() const { return dimmed_; }
    bool UsesFrameHooks() const override { return false; }

private:
    void Refresh();
    std::int32_t num_ = 0;
    bool dimmed_ = false;
};
