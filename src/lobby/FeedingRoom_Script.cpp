/*
 * Runs the room where gold buys levels for a unit or the hero, and foods from the pantry raise a
 * unit's four food levels. EnterUI_Func sets the id, shows the price and plays the opening clip;
 * AnimationFinish_Func then opens the columns. Closing plays the same clip backwards, so
 * AnimationStart_Func is what ends it and hides the room. Purchases change Player_Data first and
 * then repaint from it, and LevelUpBtnActive holds back further purchases until the banner ends.
 * InitUI_Func must run before everything else, as it finds the widgets and builds the pantry.
 */
#include "lobby/FeedingRoom_Script.h"

#include <algorithm>

#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "lobby/Food_Script.h"
#include "lobby/HeroManagement_Script.h"
#include "lobby/LobbyFigures.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/RoomWidgets.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/TutorialSystem_Manager.h"

using namespace RoomWidgets;

namespace {

constexpr Color kRed{0.85f, 0.23f, 0.16f, 1};
constexpr Color kGreyCaption{0.5f, 0.5f, 0.5f, 1};
constexpr float kPictureOff = 0.5f;  // a food that cannot be fed
constexpr float kButtonOff = 0.2f;
constexpr std::int32_t kHeroBaseCost = 2000, kHeroCostIncrease = 2000;

Color TextColor() { return DataBase_Manager::Instance ? DataBase_Manager::Instance->textColor : Color{0.169f, 0.106f, 0.071f, 1}; }

Player_Data* P() { return Player_Data::Instance; }

// A food button greyed off is too dark for the dark-brown caption: its caption turns cream there.
void PaintFoodButton(Image* button, Text* label, Color c) {
    // Only the red channel is tested, which is enough for callers that pass white or a grey.
    SetColor(button, c);
    SetColor(label, c.r <= 0.5f ? Color{0.992f, 0.965f, 0.91f, 1} : TextColor());
}

}  // namespace

// Call once: each run would add another set of pantry copies under Items. It leaves the room
// hidden until EnterUI_Func.
void FeedingRoom_Script::InitUI_Func() {
    foodText = WidgetOf<Text>("FoodText");
    upgradeFocusImage = WidgetOf<Image>("Focus");
    upgradeText = WidgetOf<Text>("LevelUp/Button/Label");
    backText = WidgetOf<Text>("Back/Label");
    charLevelUpText = WidgetOf<Text>("LevelUp/Cost/Text");
    LevelupText = WidgetOf<Text>("Banner");
    titleText = WidgetOf<Text>("Title");
    for (int k = 0; k < 4; ++k) {
        const std::string c = "Columns/" + std::to_string(k);
        const auto i = static_cast<std::size_t>(k);
        UpgradeNeedFoodBackGround[i] = WidgetOf<Image>(c);
        UpgradeNeedFoodImage[i] = WidgetOf<Image>(c + "/Picture");
        UpgradeNeedFoodText[i] = WidgetOf<Text>(c + "/Caption");
        UpgradeNeedFoodLevelText[i] = WidgetOf<Text>(c + "/Level");
        UpgradeBtnImage[i] = WidgetOf<Image>(c + "/Button");
        UpgradeBtnFoodText[i] = WidgetOf<Text>(c + "/Button/Label");
    }
    // The pantry: one copy of the item template per food id, row by row, as many pictures to a
    // row as the width of Items holds. Neighbours keep their touch areas apart: the pitch is at
    // least the touch size, so a narrower Items gives more rows rather than overlapping fingers.
    SceneObject* items = Widget("Pantry/Items");
    SceneObject* item = Widget("Pantry/ItemTemplate");
    const RectTransform* itemsRect = items ? items->GetComponent<RectTransform>() : nullptr;
    for (int f = 0; f < kFoods && items && item; ++f) {
        SceneObject* copy = item->Instantiate(items);
        copy->SetName(std::to_string(f));
        const Button* touch = copy->GetComponent<Button>();
        if (RectTransform* r = copy->GetComponent<RectTransform>()) {
            // Worked example: a picture 86 wide with a touch area of 90 gives a pitch of max(100,
            // 90) = 100. If Items is 500 wide, width is 500 + 100 - 86 = 514, so five fit in a row
            // (5 × 86 + 4 × 14 = 486).
            const float across = std::max(r->sizeDelta.x + 14, touch ? touch->touchSize.x : 0.f);
            const float down = std::max(r->sizeDelta.y + 28, touch ? touch->touchSize.y : 0.f);
            // n pictures and the n - 1 gaps between them fill n pitches less one gap.
            const float width = (itemsRect ? itemsRect->sizeDelta.x : 0.f) + across - r->sizeDelta.x;
            // The 0.01 keeps an exact fit from losing a picture to float rounding, as 4.9999 would
            // be cut to 4. The lower bound of 1 also protects the divisions below when Items is
            // narrower than one picture or has no rectangle.
            const int perRow = std::max(1, static_cast<int>(width / across + 0.01f));
            const int rows = (kFoods + perRow - 1) / perRow;
            // Columns and rows are counted from the centre of the grid. With 12 foods, five to a
            // row, there are 3 rows, and food 7 gets column 2 - 2 = 0 and row 1 - 1 = 0, the exact
            // middle; food 0 gets column -2 and row 1.
            const float col = static_cast<float>(f % perRow) - static_cast<float>(perRow - 1) / 2;
            const float row = static_cast<float>(rows - 1) / 2 - static_cast<float>(f / perRow);
            r->anchoredPosition = {col * across, row * down};
        }
        copy->SetActive(true);
        Food_Script* food = copy->AddComponent<Food_Script>();
        food->Init_Func(this, f);
        foodClassArr[static_cast<std::size_t>(f)] = food;
        InventoryFoodImage[static_cast<std::size_t>(f)] = food->foodImage;
        if (SceneObject* t = copy->Find("Count/Text")) InventoryFoodText[static_cast<std::size_t>(f)] = t->GetComponent<Text>();
        if (Button* b = copy->GetComponent<Button>()) {
            // The id is captured by value, so each copy keeps its own food after the loop has
            // moved on.
            b->onClick.push_back([this, f] {
                FoodBtnClick_Func(f);
                PrintFoodInfo_Func(foodClassArr[static_cast<std::size_t>(f)]);
            });
            b->actionBound = true;
        }
    }
    Relocalize_Func();
    BindAction(gameObject(), "CharLevelUp", [this] { OnCharLevelUp_Func(); });
    // The column arrives as text from the widget; text that is not a number is ignored, and
    // BtnFood_UpgradeFunc checks the range.
    BindAction(gameObject(), "FoodUpgrade", [this](std::string_view column) {
        int id = -1;
        if (ParseIntText(column, id)) BtnFood_UpgradeFunc(id);
    });
    if (LevelupText) LevelupText->gameObject()->SetActive(false);
    gameObject()->SetActive(false);
}

std::int32_t FeedingRoom_Script::CurrentLevel() const {
    if (IsHero()) return P() ? P()->heroLevel() : 1;
    return LobbyFigures::Unit(selectUnitID).level;
}

// A level of -1 stands for the current level of the selected unit or hero.
std::int32_t FeedingRoom_Script::LevelUpCost(std::int32_t level) const {
    if (level == -1) level = CurrentLevel();
    return LevelUpCostOf(IsHero() ? Player_Data::kHeroId : selectUnitID, level);
}

// Price of the step from the given level to the next, growing by a fixed amount per level. The
// hero at level 1 pays 2000, and at level 3 pays 2000 + 2000 × 2 = 6000. Units follow the same
// formula with their own base and increase.
std::int32_t FeedingRoom_Script::LevelUpCostOf(std::int32_t unitID, std::int32_t level) {
    if (unitID == Player_Data::kHeroId) return kHeroBaseCost + kHeroCostIncrease * (level - 1);
    LobbyFigures::UnitShown u = LobbyFigures::Unit(unitID);
    return u.charGrade + u.charGradeIncrease * (level - 1);
}

// Stores the price as well as showing it: the checks and the payment read charLevelUpCost, so it
// must be refreshed whenever the selection or the level changes.
void FeedingRoom_Script::PrintCharUpgradeCost_Func(std::int32_t _charLevel) {
    charLevelUpCost = LevelUpCost(_charLevel);
    SetText(charLevelUpText, FormatInt(charLevelUpCost, "N0"));
}

// Returns -1 for "no food", which is the answer for the hero and for a column outside 0 to 3.
// PayFoodFuncCheck and PayFoodFuncCost both turn that value away before indexing the inventory.
std::int32_t FeedingRoom_Script::NeedFood(int column) const {
    if (IsHero() || column < 0 || column > 3) return -1;
    return LobbyFigures::Unit(selectUnitID).needFood[static_cast<std::size_t>(column)];
}

// A food id beyond the player's inventory array counts as 0. Foods with none in stock are darkened
// and their count badge, the parent of the number, is hidden.
void FeedingRoom_Script::UpdateInventory() {
    const Player_Data* p = P();
    for (int f = 0; f < kFoods; ++f) {
        const auto i = static_cast<std::size_t>(f);
        int n = p && i < p->inventoryFoodDataArr.size() ? p->inventoryFoodDataArr[i].count : 0;
        SetColor(InventoryFoodImage[i], n > 0 ? Color::White() : Color{0.2f, 0.2f, 0.2f, 1});
        if (Text* t = InventoryFoodText[i]) {
            t->text = std::to_string(n);
            if (SceneObject* badge = t->gameObject()->parent()) badge->SetActive(n > 0);
        }
    }
}

// Hides the columns and also puts the colours back to white, so greys painted for one unit do not
// carry over to the next.
void FeedingRoom_Script::UpgradeNeedFood_DeFunc() {
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (Image* bg = UpgradeNeedFoodBackGround[i]) bg->gameObject()->SetActive(false);
        SetColor(UpgradeNeedFoodImage[i], Color::White());
        PaintFoodButton(UpgradeBtnImage[i], UpgradeBtnFoodText[i], Color::White());
    }
    if (LevelupText) LevelupText->gameObject()->SetActive(false);
}

void FeedingRoom_Script::UpgradeNeedFood_ActiveFunc() {
    if (IsHero()) return;
    const TranslationSystem_Manager* t = T();
    const DataBase_Manager* db = DataBase_Manager::Instance;
    LobbyFigures::UnitShown u = LobbyFigures::Unit(selectUnitID);
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        std::int32_t food = u.needFood[i];
        if (db && food >= 0 && food < static_cast<std::int32_t>(db->foodDataArr().size()))
            SetSprite(UpgradeNeedFoodImage[i], db->foodDataArr()[static_cast<std::size_t>(food)].foodSprite);
        if (t) SetText(UpgradeBtnFoodText[i], t->FeedingRoom_FoodBtnText());
    }
    if (t) {
        SetText(UpgradeNeedFoodText[0], t->FeedingRoom_Food0NeedText());
        SetText(UpgradeNeedFoodText[1], t->FeedingRoom_Food1NeedText());
        SetText(UpgradeNeedFoodText[2], t->FeedingRoom_Food2NeedText());
        // The fourth column raises a different figure depending on the unit, so its caption is
        // chosen per unit.
        SetText(UpgradeNeedFoodText[3], u.food3IsSpawnLimit ? t->FeedingRoom_Food3NeedText() : t->FeedingRoom_Food4NeedText());
    }
    for (Image* bg : UpgradeNeedFoodBackGround)
        if (bg) bg->gameObject()->SetActive(true);
    // Order matters: ShowAvailability looks only at the stock and would paint a capped column
    // white again if it ran after ShowCaps. The captions above must also come first, since
    // ShowCaps replaces some of them with "MAX".
    for (int k = 0; k < 4; ++k) ShowAvailability(k);
    ShowCaps();
    ShowLevels();
}

bool FeedingRoom_Script::PayFoodFuncCheck(int column) const {
    std::int32_t food = NeedFood(column);
    const Player_Data* p = P();
    return food >= 0 && p && food < static_cast<std::int32_t>(p->inventoryFoodDataArr.size()) &&
           p->inventoryFoodDataArr[static_cast<std::size_t>(food)].count > 0;
}

// Takes one food without looking at the count, so PayFoodFuncCheck must have passed first or the
// count would go below zero.
void FeedingRoom_Script::PayFoodFuncCost(int column) {
    std::int32_t food = NeedFood(column);
    Player_Data* p = P();
    if (food < 0 || !p || food >= static_cast<std::int32_t>(p->inventoryFoodDataArr.size())) return;
    p->inventoryFoodDataArr[static_cast<std::size_t>(food)].count -= 1;
}

void FeedingRoom_Script::ShowAvailability(int column) {
    if (column < 0 || column > 3) return;
    bool ok = PayFoodFuncCheck(column);
    SetColor(UpgradeNeedFoodImage[static_cast<std::size_t>(column)], ok ? Color::White() : Grey(kPictureOff));
    PaintFoodButton(UpgradeBtnImage[static_cast<std::size_t>(column)], UpgradeBtnFoodText[static_cast<std::size_t>(column)],
                    ok ? Color::White() : Grey(kButtonOff));
}

// Only columns 2 and 3 have a cap here. A column is capped once its level is above the cap, not
// when it equals it, the same test BtnFood_UpgradeFunc uses to refuse. It only ever greys, so a
// column under its cap keeps what ShowAvailability painted.
void FeedingRoom_Script::ShowCaps() {
    if (IsHero()) return;
    LobbyFigures::UnitShown u = LobbyFigures::Unit(selectUnitID);
    const int caps[2] = {kRareCap, kLegendCap};
    for (int k = 2; k < 4; ++k) {
        if (u.foodLevel[static_cast<std::size_t>(k)] <= caps[k - 2]) continue;
        SetText(UpgradeNeedFoodText[static_cast<std::size_t>(k)], "MAX");
        SetColor(UpgradeNeedFoodImage[static_cast<std::size_t>(k)], Grey(kPictureOff));
        PaintFoodButton(UpgradeBtnImage[static_cast<std::size_t>(k)], UpgradeBtnFoodText[static_cast<std::size_t>(k)], Grey(kButtonOff));
    }
}

void FeedingRoom_Script::ShowLevels() {
    LobbyFigures::UnitShown u = LobbyFigures::Unit(selectUnitID);
    for (int k = 0; k < 4; ++k) SetText(UpgradeNeedFoodLevelText[static_cast<std::size_t>(k)], "Lv." + std::to_string(u.foodLevel[static_cast<std::size_t>(k)]));
}

void FeedingRoom_Script::InitSelect_Func() {
    feedingRoomState = FeedingRoomState::InitState;
    SetText(foodText, "");
}

// Changes colours only; the button still takes presses, and OnCharLevelUp_Func checks the gold
// again itself.
void FeedingRoom_Script::PaintLevelUp(bool affordable) {
    Text* cost = charLevelUpText;
    Text* caption = upgradeText;
    if (cost) {
        // An earlier fade still running would go on writing its own colour over the new one, so it
        // is stopped first.
        KillTweensOf(cost->gameObject());
        TweenTo([cost] { return cost->color; }, [cost](Color c) { cost->color = c; }, affordable ? TextColor() : kRed, 0.2f,
                cost->gameObject());
    }
    if (!caption) return;
    KillTweensOf(caption->gameObject());
    if (affordable)
        TweenTo([caption] { return caption->color; }, [caption](Color c) { caption->color = c; }, TextColor(), 0.2f,
                caption->gameObject());
    else
        caption->color = kGreyCaption;
}

void FeedingRoom_Script::EnterUI_Func(std::int32_t _referenceID) {
    gameObject()->SetActive(true);
    SceneActive = true;
    // Set again on each entry, so a banner cut short in an earlier visit cannot leave purchases
    // blocked.
    LevelUpBtnActive = true;
    Player_Data* p = P();
    if (p) p->ActiveWealthUI_Func();
    // Must be set before the price, title and availability below, which are all worked out from
    // this id.
    selectUnitID = _referenceID;
    InitSelect_Func();
    PrintCharUpgradeCost_Func(-1);
    UpdateInventory();
    if (titleText) titleText->text = IsHero() ? LobbyFigures::Hero().name : LobbyFigures::Unit(selectUnitID).name;
    if (SceneObject* note = gameObject()->Find("HeroNote")) note->SetActive(IsHero());
    if (anim) anim->Play("FeedingRoom", 0, 1);
    // The columns stay hidden while the clip plays; AnimationFinish_Func fills and shows them.
    UpgradeNeedFood_DeFunc();
    // With true as the last argument PayWealth_Func only answers whether the gold is enough; the
    // call with false is the one that pays.
    PaintLevelUp(p && p->PayWealth_Func(WealthType::Gold, charLevelUpCost, selectUnitID, true));
    for (int k = 0; k < 4; ++k) ShowAvailability(k);
}

void FeedingRoom_Script::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "AnimationStart_Func") AnimationStart_Func();
    else if (eventName == "AnimationFinish_Func") AnimationFinish_Func();
}

void FeedingRoom_Script::AnimationFinish_Func() {
    // While the room closes, isActive is still true, so a finish event met on the way back is
    // ignored here.
    if (isActive) return;
    isActive = true;
    UpgradeNeedFood_ActiveFunc();
    // The room is the current screen again; the back key's tutorial gate is asked when it comes.
    SceneActive = true;
    const Player_Data* p = P();
    if (!IsHero() && p && !p->isTutorial_Feeding && TutorialSystem_Manager::Instance)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::Feeding, true);
}

// Ends the closing. On the way in isActive is still false, so a start event arriving then does not
// hide the room that is just opening.
void FeedingRoom_Script::AnimationStart_Func() {
    if (!isActive) return;
    isActive = false;
    SceneActive = false;
    gameObject()->SetActive(false);
    UpgradeNeedFood_DeFunc();
}

// Refuses the back key until the opening clip has finished and the feeding tutorial is done.
bool FeedingRoom_Script::BackKeyCloses() const {
    const Player_Data* p = P();
    return p && isActive && TutorialSystem_Manager::IsDone(p->isTutorial_Feeding);
}

void FeedingRoom_Script::Exit_Func() {
    if (isActive) {
        UpgradeNeedFood_DeFunc();
        SceneActive = false;
        // Backwards from the clip's end: played from 0 there would be nothing to play.
        if (anim) {
            auto it = anim->clips.find("FeedingRoom");
            float length = it != anim->clips.end() && it->second ? it->second->length : 0;
            anim->Play("FeedingRoom", length, -1);
            // With no clip, or one of zero length, no start event can be counted on, so the
            // closing is finished by hand.
            if (length <= 0) AnimationStart_Func();
        } else {
            AnimationStart_Func();
        }
        if (lobbyManager) lobbyManager->OffFeedingRoom_Func(selectUnitID);
    }
    // Both opening rooms show the wealth display, as the feeding room does.
    auto* party = lobbyManager ? dynamic_cast<PartySetting_Script*>(lobbyManager->partySettingClass) : nullptr;
    auto* hero = lobbyManager ? dynamic_cast<HeroManagement_Script*>(lobbyManager->heroManagementClass) : nullptr;
    if ((party && party->isActive) || (hero && hero->isActive)) {
        if (P()) P()->ActiveWealthUI_Func();
    } else {
        // Logs that the feeding room closed while neither the party room nor the hero room was
        // active, the two places it is expected to return to.
        LogBug("피딩룸 닫은 후 파티세팅 또는 영웅관리 외에 다른 룸으로 가는 예외상황 발생");
    }
}

void FeedingRoom_Script::CloseNow_Func() {
    // No hand-back: the room under it closes too.
    isActive = false;
    SceneActive = false;
    // Clearing isActive turns a late AnimationStart_Func into a no-op but would let a late
    // AnimationFinish_Func reopen the columns, so the clip is stopped as well.
    if (anim) anim->Stop();
    UpgradeNeedFood_DeFunc();
    gameObject()->SetActive(false);
}

// Raises the level, pays the old price, then works out the next one. The hero at level 3 with
// 13000 gold pays 6000 and reaches level 4; the next price is 2000 + 2000 × 3 = 8000, more than
// the 7000 left, so the price turns red.
void FeedingRoom_Script::OnCharLevelUp_Func() {
    Player_Data* p = P();
    if (!p) return;
    bool ok = p->PayWealth_Func(WealthType::Gold, charLevelUpCost, selectUnitID, true);
    // A press while the banner is still showing ends here, before anything is bought or repainted.
    if (!LevelUpBtnActive) return;
    if (ok) {
        std::int32_t level = CurrentLevel() + 1;
        if (IsHero()) {
            p->Hero_SetLevel_Func(static_cast<float>(level), false);
            heromanagement_script = lobbyManager ? dynamic_cast<HeroManagement_Script*>(lobbyManager->heroManagementClass) : nullptr;
            if (heromanagement_script) heromanagement_script->LevelUp_Func();
        } else if (selectUnitID >= 0 && selectUnitID < static_cast<std::int32_t>(p->playerUnitDataArr.size())) {
            p->SetUnitLevel_Func(p->playerUnitDataArr[static_cast<std::size_t>(selectUnitID)], static_cast<float>(level), false);
            party_script = lobbyManager ? dynamic_cast<PartySetting_Script*>(lobbyManager->partySettingClass) : nullptr;
            if (party_script) party_script->LevelUp_Func();
        }
        LevelUpBtnActive = false;
        PlayBanner(LevelupText, [this] { Levelup_deFunc(); });
        // Has to come before PrintCharUpgradeCost_Func, which overwrites charLevelUpCost with the
        // price of the next level.
        p->PayWealth_Func(WealthType::Gold, charLevelUpCost, selectUnitID, false);
        PrintCharUpgradeCost_Func(level);
        PlaySfx(SoundType::SFX_UI_ItemAdded);
        if (p->PayWealth_Func(WealthType::Gold, charLevelUpCost, selectUnitID, true)) {
            PaintLevelUp(true);
            UpdateInventory();
            return;
        }
    }
    // Reached both when the gold was short from the start and when the purchase worked but the
    // next level is too dear.
    PaintLevelUp(false);
    UpdateInventory();
}

void FeedingRoom_Script::Bounce(Image* image) {
    if (!image) return;
    Transform& t = image->gameObject()->transform();
    // The resting height comes from the room's scale, not the picture's. Read from the picture
    // during a bounce, a height of 1.3 would become the new rest and the next peak would be 1.69.
    const float h = gameObject()->transform().localScale().y;
    KillTweensOf(image->gameObject());
    Sequence s = NewSequence(image->gameObject());
    s.Append(DOScaleY(t, 1.3f * h, 0.2f));
    s.Append(DOScaleY(t, h, 0.2f));
}

// Feeds one food to the selected unit and raises that column's level by one. Every check is made
// before the food is taken, so a refused press costs nothing; it only bounces the picture and
// greys the column.
void FeedingRoom_Script::BtnFood_UpgradeFunc(std::int32_t id) {
    if (!LevelUpBtnActive) return;
    // The hero eats no food: refused before any unit record is read.
    if (IsHero() || id < 0 || id > 3) return;
    Player_Data* p = P();
    if (!p || selectUnitID < 0 || selectUnitID >= static_cast<std::int32_t>(p->playerUnitDataArr.size())) return;
    const auto column = static_cast<std::size_t>(id);
    Bounce(UpgradeNeedFoodImage[column]);
    PlayerUnit_ClassData& unit = p->playerUnitDataArr[static_cast<std::size_t>(selectUnitID)];
    const std::int32_t L2 = unit.unitFood2Level, L3 = unit.unitFood3Level;
    // The level is tested before the raise: a unit exactly at the cap may still eat once, ends one
    // above it, and is refused from then on.
    bool refuse = !PayFoodFuncCheck(id) || (id == 2 && L2 > kRareCap) || (id == 3 && L3 > kLegendCap);
    if (refuse) {
        SetColor(UpgradeNeedFoodImage[column], Grey(kPictureOff));
        PaintFoodButton(UpgradeBtnImage[column], UpgradeBtnFoodText[column], Grey(kButtonOff));
        ShowCaps();
        UpdateInventory();
        return;
    }
    PayFoodFuncCost(id);
    p->SetUnitFoodLevel_Func(unit, id, static_cast<float>(unit.FoodLevel(id) + 1), false);
    party_script = lobbyManager ? dynamic_cast<PartySetting_Script*>(lobbyManager->partySettingClass) : nullptr;
    if (party_script) party_script->LevelUp_Func();
    LevelUpBtnActive = false;
    PlayBanner(LevelupText, [this] { Levelup_deFunc(); });
    PlaySfx(SoundType::SFX_item_used);
    p->SaveInvenFoodData_Func();
    // Repainted after the payment: if that was the last food of its kind, the column greys at
    // once.
    ShowAvailability(id);
    ShowCaps();
    ShowLevels();
    UpdateInventory();
}

// Runs when the banner ends and lets both gold and food purchases through again. The scale is
// reset so the next banner starts from 1, whatever the last one left.
void FeedingRoom_Script::Levelup_deFunc() {
    if (LevelupText) {
        LevelupText->gameObject()->SetActive(false);
        LevelupText->gameObject()->transform().SetLocalScale({1, 1, 1});
    }
    LevelUpBtnActive = true;
}

// A press on a pantry food only bounces its picture and shows its name; feeding goes through the
// column buttons.
void FeedingRoom_Script::FoodBtnClick_Func(std::int32_t id) {
    if (id < 0 || id >= kFoods) return;
    Bounce(InventoryFoodImage[static_cast<std::size_t>(id)]);
}

void FeedingRoom_Script::PrintFoodInfo_Func(const Food_Script* _foodClass) {
    if (_foodClass) SetText(foodText, PickText(_foodClass->nameArr, Lang()));
}

void FeedingRoom_Script::UpgradeBegin_Func(const Food_Script*) {
    isUpgradeReady = false;
    if (!upgradeFocusImage) return;
    upgradeFocusImage->color.a = 0.7f;
    upgradeFocusImage->gameObject()->SetActive(true);
    // Placed last among its siblings, the focus picture is drawn over them.
    upgradeFocusImage->gameObject()->SetAsLastSibling();
}

void FeedingRoom_Script::UpgradeEnd_Func() {
    isUpgradeReady = false;
    // Hidden, not only clear: a clear picture would still catch presses meant for the columns.
    if (upgradeFocusImage) {
        upgradeFocusImage->color.a = 0;
        upgradeFocusImage->gameObject()->SetActive(false);
    }
}

void FeedingRoom_Script::ResetLevelUpBtn_Func() {
    if (Text* t = charLevelUpText)
        TweenTo([t] { return t->color; }, [t](Color c) { t->color = c; }, TextColor(), 0.2f, t->gameObject());
}

// Covers only the two fixed captions. The title, price and column captions are written when the
// room opens, so they take up a new language at the next entry.
void FeedingRoom_Script::Relocalize_Func() {
    if (const TranslationSystem_Manager* t = T()) {
        SetText(upgradeText, t->Upgrade());
        SetText(backText, t->Back());
    }
}
