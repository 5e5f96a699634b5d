#include "lobby/DrinkBtn_Script.h"

#include <algorithm>
#include <string>

#include "data/DataBase_Manager.h"
#include "lobby/StageSelect_Script.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

void DrinkBtn_Script::Init_Func(StageSelect_Script* _stageSelectClass, std::int32_t _btnID) {
    stageSelectClass = _stageSelectClass;
    btnID = _btnID;
    SceneObject* o = gameObject();
    if (SceneObject* p = o->FindChild("Picture")) dirnkImage = p->GetComponent<Image>();
    selectImageObj = o->FindChild("Mark");
    if (SceneObject* n = o->Find("Num/Text")) numText = n->GetComponent<Text>();
    const auto& drinks = DataBase_Manager::Instance->drinkDataArr();
    if (dirnkImage && btnID >= 0 && btnID < static_cast<std::int32_t>(drinks.size())) {
        dirnkImage->sprite = std::string(drinks[static_cast<std::size_t>(btnID)].drinkBtnSprite);
        dirnkImage->nativeSize = true;
    }
    if (Button* b = o->GetComponent<Button>()) b->onClick.push_back([this] { OnButton_Func(); });
}

void DrinkBtn_Script::SetNum_Func(std::int32_t _num) {
    if (numText) numText->text = std::to_string(std::min(_num, 99));
}

void DrinkBtn_Script::OnSelect_Func(bool _isOn) {
    if (selectImageObj) selectImageObj->SetActive(_isOn);
}

bool DrinkBtn_Script::isOn() const { return selectImageObj && selectImageObj->activeSelf(); }

void DrinkBtn_Script::OnButton_Func() {
    if (stageSelectClass) stageSelectClass->OnDrinkBtn_Func(btnID, !isOn());
}
