// One card place of the gacha panel: background by kind, the item's icon and name; revealed by a
// 0.25 s scale from nothing, after which it reports to the panel.
#pragma once
#include <string>
#include <string_view>

#include "platform/behaviour.h"

class Gacha_Script;
class Image;
class Text;

class GachaCard_Script : public Cloneable<GachaCard_Script> {
public:
    Gacha_Script* gachaClass = nullptr;
    bool isActive = false;
    Image* bgImage = nullptr;
    Image* iconImage = nullptr;
    Text* gachaText = nullptr;

    bool UsesFrameHooks() const override { return false; }

    void Init_Func(Gacha_Script* _gachaClass);
    void SetData_Func(std::string_view _bgSprite, std::string_view _iconSprite, const std::string& _gachaText);
    void Active_Func();
    void ResizeClear_Func();
    void Deactive_Func();
};
