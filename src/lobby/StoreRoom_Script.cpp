/*
 * Builds the store's tabs of goods cards and carries a purchase from card to delivery. InitUI_Func
 * sets everything up once: cards are cloned, their widgets collected, and texts and prices written
 * into both the cards and the room's own copy of the catalogue. A card press reaches
 * OnListButton_Func, which opens the pop-up with the matching record; after payment the pop-up
 * calls BuyStoreGoods_Func, which hands the record to the gacha. Cards, widgets and records share
 * one index, tab × cards per tab + card, with tabs counted from 1.
 */
#include "lobby/StoreRoom_Script.h"

#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/FoodDraw.h"
#include "data/Player_Data.h"
#include "lobby/Gacha_Script.h"
#include "lobby/RoomWidgets.h"
#include "lobby/StoreCard_Script.h"
#include "lobby/StorePopUp_Script.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/SoundSystem_Manager.h"

using namespace RoomWidgets;

namespace {
// Four cards land at -411.3, -137.1, 137.1 and 411.3, evenly spaced around the centre of the
// group.
constexpr float kCardX0 = -411.3f, kCardStep = 274.2f;

// Finds a component by child position and gives null when the object, the child or the component
// is absent, so lookups can be chained without checks.
template <class T>
T* ChildOf(SceneObject* o, int index) {
    SceneObject* c = o ? o->GetChild(index) : nullptr;
    return c ? c->GetComponent<T>() : nullptr;
}
}  // namespace

std::int32_t StoreRoom_Script::GetFoodRandID_Func(FoodGrade g) { return FoodDraw::GetFoodRandID_Func(g); }
std::int32_t StoreRoom_Script::GetFoodRandID_SpecialFunc(FoodGrade g) { return FoodDraw::GetFoodRandID_SpecialFunc(g); }

void StoreRoom_Script::InitUI_Func() {
    Init_Func();
    if (SceneObject* p = Widget("PopUp")) {
        popUpClass = p->AddComponent<StorePopUp_Script>();
        popUpClass->Init_Func(this);
    }
    gameObject()->SetActive(false);
}

void StoreRoom_Script::Init_Func() {
    storeListTrf = Widget("List");
    storeCardObj = Widget("CardTemplate");
    resultMessageObj = Widget("Result");
    if (DataBase_Manager::Instance) storeDataArr = DataBase_Manager::Instance->storeDataArr();
    // Sixteen slots cover tabs 0 to 3 with four cards each; slots 0 to 3 belong to no tab. The
    // resize pads a short or absent catalogue with default records, so the code below can index by
    // tab and card without a size check.
    storeDataArr.resize(16);
    // The order matters: the cards must exist before InitStoreUI_Func collects their widgets, and
    // InitUIData_Func writes into the widgets collected there.
    InitCard_Func();
    InitStoreUI_Func();
    InitUIData_Func();
    if (SceneObject* g = Widget("Gacha")) {
        gachaClass = g->AddComponent<Gacha_Script>();
        gachaClass->Init_Func(this);
    }
    for (int tab = 1; tab <= kTabs; ++tab)
        tabBtnTextArr[static_cast<std::size_t>(tab)] = WidgetOf<Text>("Tabs/" + std::to_string(tab) + "/Label");
    // Needs the label widgets found just above.
    ShowTabNames_Func();
    BindAction(gameObject(), "Tab", [this](std::string_view arg) {
        int tab = 0;
        // An argument that is not a number is ignored, without even the press sound.
        if (ParseIntText(arg, tab)) {
            PlaySfx(SoundType::SFX_btn_press);
            OnTapBtn_Func(tab);
        }
    });
    BindAction(gameObject(), "CloseResult", [this] {
        if (resultMessageObj) resultMessageObj->SetActive(false);
    });
    if (resultMessageObj) resultMessageObj->SetActive(false);
}

void StoreRoom_Script::InitCard_Func() {
    for (int tab = 1; tab <= kTabs && storeListTrf && storeCardObj; ++tab) {
        // The list's children are taken by position, with child 0 passed over, so the groups must
        // stay in tab order.
        SceneObject* group = storeListTrf->GetChild(tab);
        storeCardGroupObjArr[static_cast<std::size_t>(tab)] = group;
        if (!group) continue;
        for (int c = 0; c < kCardsPerTab; ++c) {
            SceneObject* card = storeCardObj->Instantiate(group);
            card->SetName(std::to_string(c));
            card->transform().SetLocalPosition({kCardX0 + kCardStep * static_cast<float>(c), 0, 0});
            card->transform().SetLocalScale({1, 1, 1});
            card->SetActive(true);
            StoreCard_Script* s = card->AddComponent<StoreCard_Script>();
            s->Init_Func(this, c);
        }
    }
}

void StoreRoom_Script::InitStoreUI_Func() {
    for (int tab = 1; tab <= kTabs; ++tab)
        for (int c = 0; c < kCardsPerTab; ++c) {
            const auto k = static_cast<std::size_t>(tab * kCardsPerTab + c);
            SceneObject* group = storeCardGroupObjArr[static_cast<std::size_t>(tab)];
            // Card c is looked up as child c, which holds as long as the group was empty before
            // InitCard_Func added its clones.
            SceneObject* card = group ? group->GetChild(c) : nullptr;
            if (!card) continue;
            storeListCardTrfArr[k] = card;
            // These positions are the template's layout: child 0 carries both picture and button,
            // 2 the title, 3 the price with its text and icon, and 4 an object kept hidden.
            // Reordering the template's children would break the lookups.
            storeCardTitleTextArr[k] = ChildOf<Text>(card, 2);
            storeCardImageArr[k] = ChildOf<Image>(card, 0);
            stpreCardPriceBtnArr[k] = ChildOf<Button>(card, 0);
            SceneObject* price = card->GetChild(3);
            storeCardPriceGroupTrfArr[k] = price;
            if (price) price->SetActive(true);
            if (SceneObject* sold = card->GetChild(4)) sold->SetActive(false);
            storeCardPriceTextArr[k] = ChildOf<Text>(price, 0);
            storeCardPriceIconImageArr[k] = ChildOf<Image>(price, 1);
            if (Button* b = stpreCardPriceBtnArr[k]) {
                StoreCard_Script* s = card->GetComponent<StoreCard_Script>();
                // InitCard_Func has put the script on the card, and the handler relies on that.
                // Handlers are appended, so running this method twice would make one press act
                // twice.
                b->onClick.push_back([s] { s->OnButton_Func(); });
                b->actionBound = true;
            }
        }
}

void StoreRoom_Script::InitUIData_Func() {
    const TranslationSystem_Manager* t = T();
    const DataBase_Manager* db = DataBase_Manager::Instance;
    if (!t || !db) return;
    const int lang = Lang();
    for (int tab = 1; tab <= kTabs; ++tab)
        for (int c = 0; c < kCardsPerTab; ++c) {
            const auto k = static_cast<std::size_t>(tab * kCardsPerTab + c);
            // A reference, so the texts written here stay in the room's array, from which the
            // pop-up later gets its record.
            Store_Data& d = storeDataArr[k];
            if (d.goodsDescArr.size() < 2) d.goodsDescArr.resize(2);
            if (tab == ToValue(StoreState::Gold)) {
                // The title names what the goods give: gold, or minerals when a record says so.
                const std::string& what = d.goodsID == ToValue(WealthType::Mineral) ? t->Mineral() : t->Gold();
                d.goodsTitle = what + " " + FormatInt(d.goodsAmount, "N0");
                // One text per card: the array has four entries, so a tab must not hold more than
                // four cards.
                const std::string* lines[4] = {&t->GoldDesc_0(), &t->GoldDesc_1(), &t->GoldDesc_2(), &t->GoldDesc_3()};
                d.goodsDescArr[1] = *lines[c];
            } else if (tab == ToValue(StoreState::Box)) {
                if (c == 0) {
                    d.goodsTitle = t->FoodBox();
                    d.goodsDescArr[1] = t->Food();
                } else if (c == 1) {
                    d.goodsTitle = t->LuxuryFoodBox();
                    d.goodsDescArr[1] = t->LuxuryFood();
                } else {
                    // Cards from the third on are trophy goods that differ by amount, which fills
                    // both the title and the description.
                    d.goodsTitle = FormatText(t->TrophyFishing(), {d.goodsAmount});
                    d.goodsDescArr[1] = FormatText(t->TrophyFishDesc(), {d.goodsAmount});
                }
            } else if (c < static_cast<int>(db->drinkDataArr().size())) {
                d.goodsTitle = db->drinkDataArr()[static_cast<std::size_t>(c)].nameArr[lang];
                d.goodsDescArr[1] = db->drinkDataArr()[static_cast<std::size_t>(c)].descArr[lang];
            }
            SetText(storeCardTitleTextArr[k], d.goodsTitle);
            SetSprite(storeCardImageArr[k], d.storeCardSprite);
            SetText(storeCardPriceTextArr[k], FormatInt(d.costValue, "N0"));
            if (d.costType == WealthType::Gold || d.costType == WealthType::Mineral)
                SetSprite(storeCardPriceIconImageArr[k], db->wealthSpriteArr[ToValue(d.costType)]);
        }
}

void StoreRoom_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlayBGM_Func(SoundType::BGM_Store);
    // The room opens on the gold tab whatever was shown last. This also sets listID, which
    // OnListButton_Func needs.
    OnTapBtn_Func(ToValue(StoreState::Gold));
    SceneActive = true;
    if (Player_Data* p = Player_Data::Instance) {
        p->mainLobbyActive = false;
        // The pop-up is hidden directly below rather than through Deactive_Func, so its flag has
        // to be cleared here.
        p->storePopupActive = false;
    }
    if (popUpClass) popUpClass->gameObject()->SetActive(false);
    if (resultMessageObj) resultMessageObj->SetActive(false);
}

void StoreRoom_Script::Exit_Func() {
    SceneActive = false;
    // Closing through Deactive_Func also clears storePopupActive, which merely hiding the room
    // would leave set.
    if (popUpClass) popUpClass->Deactive_Func();
    if (gachaClass && gachaClass->gameObject()->activeSelf()) gachaClass->Deactive_Func();
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
    gameObject()->SetActive(false);
}

bool StoreRoom_Script::BackKeyCloses() const {
    const Player_Data* p = Player_Data::Instance;
    // Neither over the pop-up nor over a box being opened.
    return p && !p->storePopupActive && !(gachaClass && gachaClass->gameObject()->activeSelf());
}

void StoreRoom_Script::OnTapBtn_Func(std::int32_t _listID) {
    if (_listID < 1 || _listID > kTabs) {
        LogBug("상점 탭 번호가 잘못되었습니다 : " + std::to_string(_listID));
        return;
    }
    // Both fields take the tab number; listID later turns a card press into a record index.
    storeState = listID = _listID;
    for (int tab = 1; tab <= kTabs; ++tab) {
        if (SceneObject* g = storeCardGroupObjArr[static_cast<std::size_t>(tab)]) g->SetActive(tab == _listID);
        // The shown tab's button stands out.
        if (SceneObject* b = Widget("Tabs/" + std::to_string(tab)))
            if (Image* img = b->GetComponent<Image>()) img->sprite = tab == _listID ? "store_tab_on" : "store_tab_off";
    }
}

void StoreRoom_Script::OnListButton_Func(std::int32_t _cardID) {
    if (_cardID < 0 || _cardID >= kCardsPerTab) return;
    cardID = _cardID;
    // Card 1 of tab 2 gives 1 + 2 × 4 = 9. The card check above and the tab check in OnTapBtn_Func
    // keep the index inside the array.
    storeDataID = _cardID + listID * kCardsPerTab;
    if (popUpClass) popUpClass->Active_Func(storeDataArr[static_cast<std::size_t>(storeDataID)], listID, cardID);
}

void StoreRoom_Script::BuyStoreGoods_Func(std::int32_t _storeDataID) {
    if (_storeDataID < 0 || _storeDataID >= static_cast<std::int32_t>(storeDataArr.size()) || !gachaClass) return;
    // The gacha works on a separate copy, so nothing it does to the record can alter the room's
    // array.
    Store_Data copy = storeDataArr[static_cast<std::size_t>(_storeDataID)];
    gachaClass->BuyStoreGoods_Func(copy);
}

void StoreRoom_Script::OnResultMessage_Func() {
    if (resultMessageObj) {
        resultMessageObj->SetActive(true);
        resultMessageObj->SetAsLastSibling();
    }
}

void StoreRoom_Script::ShowTabNames_Func() {
    const TranslationSystem_Manager* t = T();
    if (!t) return;
    for (int tab = 1; tab <= kTabs; ++tab)
        SetText(tabBtnTextArr[static_cast<std::size_t>(tab)], tab == 1 ? t->TabBtnName1() : tab == 2 ? t->TabBtnName2() : t->TabBtnName3());
}

void StoreRoom_Script::Relocalize_Func() {
    ShowTabNames_Func();
    // The goods' first description line comes from the catalogue, the titles and the rest from here.
    if (const DataBase_Manager* db = DataBase_Manager::Instance) {
        const auto& fresh = db->storeDataArr();
        for (std::size_t k = 0; k < storeDataArr.size() && k < fresh.size(); ++k)
            if (!fresh[k].goodsDescArr.empty() && !storeDataArr[k].goodsDescArr.empty())
                storeDataArr[k].goodsDescArr[0] = fresh[k].goodsDescArr[0];
    }
    InitUIData_Func();
}
