/*
 * Takes one card through its reveal: SetData_Func fills it and shows it at zero scale, Active_Func
 * grows it, and the end of that tween reports to the panel, which counts finished cards. Init_Func
 * must run first, because it finds the widgets the others write to.
 */
#include "lobby/GachaCard_Script.h"

#include "lobby/Gacha_Script.h"
#include "lobby/RoomWidgets.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

void GachaCard_Script::Init_Func(Gacha_Script* _gachaClass) {
    gachaClass = _gachaClass;
    bgImage = gameObject()->GetComponent<Image>();
    if (SceneObject* i = gameObject()->Find("Icon")) iconImage = i->GetComponent<Image>();
    if (SceneObject* t = gameObject()->Find("Text")) gachaText = t->GetComponent<Text>();
}

void GachaCard_Script::SetData_Func(std::string_view _bgSprite, std::string_view _iconSprite, const std::string& _gachaText) {
    RoomWidgets::SetSprite(bgImage, _bgSprite);
    RoomWidgets::SetSprite(iconImage, _iconSprite);
    RoomWidgets::SetText(gachaText, _gachaText);
    // Active but scaled to zero, so the card holds its place in the row unseen until Active_Func.
    gameObject()->transform().SetLocalScale({0, 0, 1});
    gameObject()->SetActive(true);
}

void GachaCard_Script::Active_Func() {
    isActive = true;
    Transform& t = gameObject()->transform();
    KillTweensOf(gameObject());
    t.SetLocalScale({0, 0, 1});
    DOScale(t, Vector3{1, 1, 1}, 0.25f).OnComplete([this] { ResizeClear_Func(); });
    RoomWidgets::PlaySfx(SoundType::SFX_btn_card);
}

void GachaCard_Script::ResizeClear_Func() {
    if (gachaClass) gachaClass->CardResizeClear_Func();
}

void GachaCard_Script::Deactive_Func() {
    isActive = false;
    // A tween left running could report later and be counted among the next purchase's cards.
    KillTweensOf(gameObject());
    gameObject()->transform().SetLocalScale({0, 0, 1});
    gameObject()->SetActive(false);
}
