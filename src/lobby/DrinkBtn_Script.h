// One drink toggle of the stage-select room: the drink's picture, its stock (shown up to 99)
// and the mark shown while it is armed. Pressing it asks the room to arm or disarm the drink.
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

    // Finds its widgets ("Picture", "Mark", "Num") and binds its button.
    void Init_Func(StageSelect_Script* _stageSelectClass, std::int32_t _btnID);
    void SetNum_Func(std::int32_t _num);
    void OnSelect_Func(bool _isOn);
    void OnButton_Func();
    bool isOn() const;
    bool UsesFrameHooks() const override { return false; }
};
