/*
 * Fills one drink toggle and keeps its look in step with two inputs, the stock from SetNum_Func
 * and the mark from OnSelect_Func, which both end in Refresh. A press changes nothing here:
 * OnButton_Func only asks the room for the opposite state, and the mark moves when OnSelect_Func
 * is called. Init_Func has to run first, since it finds the widgets the others write to.
 */
#include "lobby/DrinkBtn_Script.h"

#include <algorithm>
#include <string>

#include "data/DataBase_Manager.h"
#include "lobby/RoomWidgets.h"
#include "lobby/StageSelect_Script.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

// Call once, after DataBase_Manager exists: a second call would add a second press handler.
void DrinkBtn_Script::Init_Func(StageSelect_Script* _stageSelectClass, std::int32_t _btnID) {
    stageSelectClass = _stageSelectClass;
    btnID = _btnID;
    SceneObject* o = gameObject();
    if (SceneObject* p = o->FindChild("Picture")) dirnkImage = p->GetComponent<Image>();
    selectImageObj = o->FindChild("Mark");
    if (SceneObject* n = o->Find("Num/Text")) numText = n->GetComponent<Text>();
    if (SceneObject* s = o->FindChild("Slot")) slotImage = s->GetComponent<Image>();
    if (SceneObject* n = o->FindChild("Name")) nameText = n->GetComponent<Text>();
    if (SceneObject* e = o->FindChild("Effect")) effectText = e->GetComponent<Text>();
    const auto& drinks = DataBase_Manager::Instance->drinkDataArr();
    if (btnID >= 0 && btnID < static_cast<std::int32_t>(drinks.size())) {
        const Drink_Data& d = drinks[static_cast<std::size_t>(btnID)];
        if (dirnkImage) {
            dirnkImage->sprite = std::string(d.drinkBtnSprite);
            dirnkImage->nativeSize = true;
        }
    }
    ShowTexts_Func();
    if (Button* b = o->GetComponent<Button>()) b->onClick.push_back([this] { OnButton_Func(); });
}

// Only the label is clipped: a stock of 120 reads "99" while num_ keeps 120.
void DrinkBtn_Script::SetNum_Func(std::int32_t _num) {
    num_ = _num;
    if (numText) numText->text = std::to_string(std::min(_num, 99));
    Refresh();
}

void DrinkBtn_Script::OnSelect_Func(bool _isOn) {
    if (selectImageObj) selectImageObj->SetActive(_isOn);
    Refresh();
}

// Out of stock: greyed and faded, pictures and words alike, and deaf to a press that could
// only be refused.
void DrinkBtn_Script::Refresh() {
    dimmed_ = num_ < 1;
    const Color picture = dimmed_ ? Color{0.6f, 0.6f, 0.6f, 0.55f} : Color::White();
    RoomWidgets::SetColor(dirnkImage, picture);
    RoomWidgets::SetColor(slotImage, picture);
    const float fade = dimmed_ ? 0.5f : 1.f;
    if (nameText) nameText->color.a = fade;
    if (effectText) effectText->color.a = fade;
    if (Button* b = gameObject()->GetComponent<Button>()) b->interactable = !dimmed_ || isOn();
}

// The mark's own active flag is the armed state, so the two cannot disagree; without a mark the
// drink reads as not armed.
bool DrinkBtn_Script::isOn() const { return selectImageObj && selectImageObj->activeSelf(); }

void DrinkBtn_Script::OnButton_Func() {
    if (stageSelectClass) stageSelectClass->OnDrinkBtn_Func(btnID, !isOn());
}

// Reads the language anew at each call, so calling it again after a language change is enough.
void DrinkBtn_Script::ShowTexts_Func() {
    const auto& drinks = DataBase_Manager::Instance->drinkDataArr();
    if (btnID < 0 || btnID >= static_cast<std::int32_t>(drinks.size())) return;
    const Drink_Data& d = drinks[static_cast<std::size_t>(btnID)];
    const int lang = RoomWidgets::Lang();
    RoomWidgets::SetText(nameText, d.nameArr[lang]);
    RoomWidgets::SetText(effectText, d.effectArr[lang]);
}
