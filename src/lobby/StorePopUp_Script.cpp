/*
 * Asks the player to confirm a purchase, takes the payment and then has the room deliver the
 * goods. Init_Func finds the widgets, binds the buttons and starts hidden; Active_Func copies one
 * goods record, fills the panel from it and shows it. OnPayButton_Func works from that same copy,
 * so the price charged is the price displayed. While the pop-up is open, the profile's
 * storePopupActive is set, which keeps the store room's back key from closing the room.
 */
#include "lobby/StorePopUp_Script.h"

#include <cmath>

#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "data/Player_Data.h"
#include "lobby/RoomWidgets.h"
#include "lobby/StoreRoom_Script.h"
#include "platform/scene_object.h"
#include "platform/text_format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"

using namespace RoomWidgets;

namespace {

// A chance as players read it: whole percents when exact, else up to two decimals.
std::string Percent(float share) {
    float p = share * 100;
    // The tolerance absorbs float rounding, so a share whose percentage lands a hair off a whole
    // number still prints whole. A share of 0.25 takes the N0 branch as 25, while one third is
    // 33.33 and takes F2.
    std::string s = std::fabs(p - std::round(p)) < 0.005f ? FormatFloat(p, "N0") : FormatFloat(p, "F2");
    return s + "%";
}

}  // namespace

std::string StorePopUp_Script::OddsText(const Store_Data& goods, int lang) {
    const TranslationSystem_Manager* t = T();
    if (!t) return {};
    if (goods.storeGoodsType == StoreGoodsType::FoodBox) {
        // Goods 1 ask for the odds with Rare as the grade argument, other boxes with Common.
        // Grades whose chance is 0 are left out of the line.
        std::array<float, 3> odds = FoodDraw::GradeOdds(FoodDraw::kOrdinary, goods.goodsID == 1 ? FoodGrade::Rare : FoodGrade::Common);
        const std::string names[3] = {t->Grade_Common(), t->Grade_Rare(), t->Grade_Legend()};
        std::string s = t->Store_Odds() + ":";
        for (int g = 0; g < 3; ++g)
            if (odds[static_cast<std::size_t>(g)] > 0) s += "  " + names[g] + " " + Percent(odds[static_cast<std::size_t>(g)]);
        return s;
    }
    if (goods.storeGoodsType == StoreGoodsType::Trophy) {
        const DataBase_Manager* db = DataBase_Manager::Instance;
        int n = db ? static_cast<int>(db->trophyDataArr().size()) : 0;
        // An absent or empty catalogue yields no text, which also keeps the division below from
        // dividing by zero. With 20 trophies each one is shown at 1 / 20, or 5%.
        if (n <= 0) return {};
        (void)lang;
        return t->Store_Odds() + ": " + FormatText(t->Store_OddsTrophy(), {n, Percent(1.f / static_cast<float>(n))});
    }
    return {};
}

void StorePopUp_Script::Init_Func(StoreRoom_Script* _storeRoomClass) {
    storeRoomClass = _storeRoomClass;
    SceneObject* o = gameObject();
    // Gives null both for a missing path and for an object without a Text.
    auto text = [o](const char* path) {
        SceneObject* w = o->Find(path);
        return w ? w->GetComponent<Text>() : nullptr;
    };
    titleText = text("Panel/Title");
    contentText = text("Panel/Content");
    oddsText = text("Panel/Odds");
    goodsText = text("Panel/Goods");
    costText = text("Panel/Pay/Cost");
    currencyText = text("Panel/Pay/Currency");
    btnRTrf = o->Find("Panel/Pay");
    if (SceneObject* g = o->Find("Panel/Picture")) goodsImage = g->GetComponent<Image>();
    if (SceneObject* c = o->Find("Panel/Pay/Icon")) costImage = c->GetComponent<Image>();
    BindAction(o, "Pay", [this] { OnPayButton_Func(); });
    BindAction(o, "ClosePopUp", [this] { Deactive_Func(); });
    o->SetActive(false);
}

void StorePopUp_Script::Active_Func(const Store_Data& _storeData, std::int32_t, std::int32_t) {
    storeData = _storeData;
    if (const TranslationSystem_Manager* t = T()) SetText(titleText, t->StoreRoom_Ask());
    std::string content;
    for (const std::string& line : storeData.goodsDescArr) content += line + "\n";
    SetText(contentText, content);
    SetText(oddsText, OddsText(storeData, Lang()));
    SetText(goodsText, storeData.goodsTitle);
    SetSprite(goodsImage, storeData.storeCardSprite);
    // The icon of the currency actually paid.
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // Other cost types leave the icon as it was, since just gold and minerals pick a sprite here.
    if (costImage && db && (storeData.costType == WealthType::Gold || storeData.costType == WealthType::Mineral)) {
        costImage->gameObject()->SetActive(true);
        SetSprite(costImage, db->wealthSpriteArr[ToValue(storeData.costType)]);
    }
    if (currencyText) currencyText->gameObject()->SetActive(false);
    SetText(costText, FormatInt(storeData.costValue, "N0"));
    gameObject()->SetActive(true);
    if (Player_Data::Instance) Player_Data::Instance->storePopupActive = true;
}

void StorePopUp_Script::OnPayButton_Func() {
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    // Payment comes before delivery: a refusal returns with the pop-up still open and no goods
    // requested.
    if (!p->PayWealth_Func(storeData.costType, storeData.costValue, Player_Data::kStorePayerId, false)) {
        if (btnRTrf) {
            // A quick second press may find the button in mid-shake. Stopping the old tween and
            // restoring scale 1 makes the new shake start from the normal size rather than a
            // distorted one.
            KillTweensOf(btnRTrf);
            btnRTrf->transform().SetLocalScale({1, 1, 1});
            DOPunchScale(btnRTrf->transform(), {0.1f, 0.1f, 0.1f}, 0.25f, 10, 1).OnComplete([this] { ResetCard_Func(); });
        }
        return;
    }
    // The room uses storeDataID as an index into its own array, so a record's id must equal its
    // position there.
    if (storeRoomClass) storeRoomClass->BuyStoreGoods_Func(storeData.storeDataID);
    Deactive_Func();
}

void StorePopUp_Script::ResetCard_Func() {
    if (btnRTrf) btnRTrf->transform().SetLocalScale({1, 1, 1});
}

// Hiding and clearing the flag belong together; a flag left set would keep the back key blocked in
// the store room.
void StorePopUp_Script::Deactive_Func() {
    gameObject()->SetActive(false);
    if (Player_Data::Instance) Player_Data::Instance->storePopupActive = false;
}
