/*
 * Grants a store purchase to the player's profile and plays its reveal. BuyStoreGoods_Func picks a
 * handler by goods type; the food, trophy and drink handlers add the goods, fill cards through
 * SetGachaCard_Func and call PrintGacha_Func, which lays out the row and shrinks the box. A
 * routine then opens the cards in turn, and each reports to CardResizeClear_Func when fully grown.
 * gachaCountMax counts filled cards and gachaCount finished ones, so both must be zero before a
 * purchase starts filling.
 */
#include "lobby/Gacha_Script.h"

#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "data/Player_Data.h"
#include "lobby/GachaCard_Script.h"
#include "lobby/RoomWidgets.h"
#include "lobby/StoreRoom_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"

using namespace RoomWidgets;

void Gacha_Script::Init_Func(StoreRoom_Script* _storeRoomClass) {
    storeRoomClass = _storeRoomClass;
    SceneObject* o = gameObject();
    boxTrf = o->Find("Box");
    if (SceneObject* b = o->Find("Box/Picture")) boxImage = b->GetComponent<Image>();
    if (SceneObject* b = o->Find("Box/Title")) boxText = b->GetComponent<Text>();
    clearBtnObj = o->Find("Clear");
    gachaCardArr.clear();
    if (SceneObject* cards = o->Find("Cards"))
        for (int i = 0; i < cards->childCount(); ++i) {
            // The order of the children under Cards decides which card is filled and revealed
            // first.
            GachaCard_Script* c = cards->GetChild(i)->AddComponent<GachaCard_Script>();
            c->Init_Func(this);
            c->isActive = false;
            c->Deactive_Func();
            gachaCardArr.push_back(c);
        }
    gachaCountMax = gachaCount = 0;
    BindAction(o, "ClearGacha", [this] { Deactive_Func(); });
    if (clearBtnObj) clearBtnObj->SetActive(false);
    o->SetActive(false);
}

void Gacha_Script::BuyStoreGoods_Func(const Store_Data& _storeData) {
    // Set before the handler runs, because the reveal routine stops as soon as isActive is false.
    isActive = true;
    gachaCountMax = gachaCount = 0;
    switch (_storeData.storeGoodsType) {
    case StoreGoodsType::Wealth: BuyWealth_Func(_storeData); break;
    case StoreGoodsType::FoodBox: BuyFoodBox_Func(_storeData); break;
    case StoreGoodsType::Trophy: BuyTrophy_Func(_storeData); break;
    case StoreGoodsType::Drink: BuyDrink_Func(_storeData); break;
    default: LogBug("상품 종류가 잘못되었습니다 : " + std::to_string(_storeData.storeDataID)); isActive = false; break;
    }
}

void Gacha_Script::BuyWealth_Func(const Store_Data& d) {
    // For wealth goods goodsID is the WealthType itself; food boxes and drinks read the same field
    // differently.
    if (Player_Data::Instance) Player_Data::Instance->AddWealth_Func(static_cast<WealthType>(d.goodsID), d.goodsAmount);
    // No card is filled and the panel stays hidden, so the purchase ends here with the store's
    // message.
    isActive = false;
    if (storeRoomClass) storeRoomClass->OnResultMessage_Func();
}

void Gacha_Script::BuyFoodBox_Func(const Store_Data& d) {
    Player_Data* p = Player_Data::Instance;
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // Without a profile or catalogue the loop does not run, and the panel opens with no cards.
    for (std::int32_t i = 0; i < d.goodsAmount && p && db; ++i) {
        // A goodsID of 1 draws a rare food; other values draw a common one.
        std::int32_t f = FoodDraw::GetFoodRandID_Func(d.goodsID == 1 ? FoodGrade::Rare : FoodGrade::Common);
        // A draw outside the catalogue uses up its turn: an amount of 5 with one such draw grants
        // 4 foods.
        if (f < 0 || f >= static_cast<std::int32_t>(db->foodDataArr().size())) continue;
        p->AddFood_Func(f, -1);
        const Food_Data& food = db->foodDataArr()[static_cast<std::size_t>(f)];
        SetGachaCard_Func(CardBgType::Food, food.foodSprite, PickText(food.nameArr, Lang()));
    }
    PrintGacha_Func(d.storeCardSprite, d.goodsTitle);
    gameObject()->SetActive(true);
}

void Gacha_Script::BuyTrophy_Func(const Store_Data& d) {
    Player_Data* p = Player_Data::Instance;
    const DataBase_Manager* db = DataBase_Manager::Instance;
    for (std::int32_t i = 0; i < d.goodsAmount && p && db; ++i) {
        std::int32_t t = p->GetTrophyRandID_Func();
        if (t < 0 || t >= static_cast<std::int32_t>(db->trophyDataArr().size())) continue;
        p->AddTrophy_Func(t, true);  // one already at its limit is shown but not added
        const Trophy_Data& r = db->trophyDataArr()[static_cast<std::size_t>(t)];
        SetGachaCard_Func(CardBgType::Special, r.trophySprite, r.nameArr[Lang()]);
    }
    PrintGacha_Func(d.storeCardSprite, d.goodsTitle);
    gameObject()->SetActive(true);
}

void Gacha_Script::BuyDrink_Func(const Store_Data& d) {
    Player_Data* p = Player_Data::Instance;
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // The whole amount is granted in this one call; the loop below only fills cards, one for each
    // drink.
    if (p) p->AddDrink_Func(d.goodsID, d.goodsAmount);
    if (db && d.goodsID >= 0 && d.goodsID < static_cast<std::int32_t>(db->drinkDataArr().size()))
        for (std::int32_t i = 0; i < d.goodsAmount; ++i) {
            const Drink_Data& r = db->drinkDataArr()[static_cast<std::size_t>(d.goodsID)];
            SetGachaCard_Func(CardBgType::Special, r.drinkSprite, r.nameArr[Lang()]);
        }
    PrintGacha_Func(d.storeCardSprite, d.goodsTitle);
    gameObject()->SetActive(true);
}

void Gacha_Script::SetGachaCard_Func(CardBgType _cardBgType, std::string_view _iconSprite, const std::string& _text) {
    // gachaCountMax is also the index of the next free card: with 10 places, indexes 0 to 9 are
    // filled and an eleventh item is only logged.
    if (gachaCountMax >= static_cast<std::int32_t>(gachaCardArr.size())) {
        // Granted all the same; the panel has no place left to show it.
        LogBug("가챠 카드 자리가 모자랍니다 : " + std::to_string(gachaCountMax + 1));
        return;
    }
    GachaCard_Script* c = gachaCardArr[static_cast<std::size_t>(gachaCountMax)];
    ++gachaCountMax;
    c->SetData_Func(cardBgSpriteArr[ToValue(_cardBgType)], _iconSprite, _text);
}

// Offsets are measured from the middle of the row: three cards 100 px wide stand at x = -130, 0
// and 130, two at -65 and 65.
void Gacha_Script::PrintGacha_Func(std::string_view _gachaSprite, const std::string& _text) {
    // The filled places stand in one row centred on the panel, 30 px apart.
    for (std::int32_t i = 0; i < gachaCountMax; ++i)
        if (RectTransform* r = gachaCardArr[static_cast<std::size_t>(i)]->gameObject()->GetComponent<RectTransform>())
            r->anchoredPosition = {(static_cast<float>(i) - static_cast<float>(gachaCountMax - 1) * 0.5f) * (r->sizeDelta.x + 30), 0};
    SetSprite(boxImage, _gachaSprite);
    SetText(boxText, _text);
    if (!boxTrf) {
        PrintGachaDirection_Func();
        return;
    }
    KillTweensOf(boxTrf);
    boxTrf->SetActive(true);
    // The last opening shrank the box to nothing, so it needs its full size back.
    boxTrf->transform().SetLocalScale({1, 1, 1});
    PlaySfx(SoundType::SFX_box_open);
    // The box rests for 0.25 s and shrinks for 0.25 s, so the first card starts about half a
    // second after the purchase.
    DOScale(boxTrf->transform(), Vector3{0, 0, 1}, 0.25f).SetDelay(0.25f).OnComplete([this] { PrintGachaDirection_Func(); });
}

void Gacha_Script::PrintGachaDirection_Func() {
    // Nothing to reveal (goods of no amount): the panel can be closed at once.
    if (gachaCountMax == 0 && clearBtnObj) clearBtnObj->SetActive(true);
    StartRoutine("PrintGachaDirection_Cor", PrintGachaDirection_Cor());
}

Routine Gacha_Script::PrintGachaDirection_Cor() {
    for (std::int32_t i = 0; i < gachaCountMax && isActive; ++i) {
        gachaCardArr[static_cast<std::size_t>(i)]->Active_Func();
        // Shorter than a card's 0.25 s growth, so the cards overlap: with five, the last starts
        // about 0.2 s after the first.
        co_await WaitSeconds(0.05f);
    }
}

void Gacha_Script::CardResizeClear_Func() {
    ++gachaCount;
    // Cards report when fully grown, so the button appears with the last of them.
    if (gachaCount >= gachaCountMax && clearBtnObj) clearBtnObj->SetActive(true);
}

void Gacha_Script::Deactive_Func() {
    for (GachaCard_Script* c : gachaCardArr) c->Deactive_Func();
    isActive = false;
    StopRoutine("PrintGachaDirection_Cor");
    if (clearBtnObj) clearBtnObj->SetActive(false);
    gachaCountMax = gachaCount = 0;
    // Otherwise the box's pending completion would start a reveal on the closed panel.
    if (boxTrf) KillTweensOf(boxTrf);
    gameObject()->SetActive(false);
}
