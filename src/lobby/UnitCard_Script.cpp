/*
 * Fills a unit card from the figures LobbyFigures gives for its id and turns pointer events into
 * calls on the party-setting room. The card state steers both: it decides whether the level badge
 * shows, and whether a touch reaches the room or, on a locked card, just shakes the card.
 * Init_Func has to come first, since it sets the id, the room and the widgets the other methods
 * use.
 */
#include "lobby/UnitCard_Script.h"

#include "lobby/LobbyFigures.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/RoomWidgets.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "platform/ui.h"

using namespace RoomWidgets;

void UnitCard_Script::Init_Func(PartySetting_Script* _partySettingClass, std::int32_t _cardId, CardState _cardState) {
    partySettingClass = _partySettingClass;
    cardId = _cardId;
    SceneObject* o = gameObject();
    if (SceneObject* p = o->Find("Portrait")) unitImage = p->GetComponent<Image>();
    cardStateObjArr.assign(1, o->Find("Lock"));
    if (SceneObject* t = o->Find("Lock/Condition")) unlockConditionText = t->GetComponent<Text>();
    if (SceneObject* t = o->Find("Level/Text")) levelText = t->GetComponent<Text>();
    if (SceneObject* t = o->Find("Name")) nameText = t->GetComponent<Text>();
    // Needs cardId and the widgets found above, because it may write the unlock stage and the
    // level at once.
    SetState_Func(_cardState);
    LobbyFigures::UnitShown u = LobbyFigures::Unit(cardId);
    if (unitImage) {
        SetSprite(unitImage, u.cardSprite, false);
        unitImage->gameObject()->transform().SetLocalPosition({u.cardPortraitPos.x, u.cardPortraitPos.y, 0});
        unitImage->gameObject()->transform().SetLocalScale({u.cardImageSize, u.cardImageSize, 1});
    }
    SetText(nameText, u.name);
    // SetState_Func prints the level only for Active and Lock; this call also covers a card that
    // starts as Active_Party.
    PrintLevel_Func();
}

// Any state other than Active and Lock is just stored, and the overlay and badge stay as they
// were.
void UnitCard_Script::SetState_Func(CardState _cardState) {
    cardState = _cardState;
    SceneObject* lock = cardStateObjArr.empty() ? nullptr : cardStateObjArr[0];
    if (cardState == CardState::Active) {
        if (lock) lock->SetActive(false);
        PrintLevel_Func();
    } else if (cardState == CardState::Lock) {
        if (lock) lock->SetActive(true);
        SetText(unlockConditionText, "Stage " + std::to_string(LobbyFigures::Unit(cardId).unlockLevel));
        PrintLevel_Func();
    }
}

void UnitCard_Script::PrintLevel_Func() {
    SceneObject* badge = gameObject()->Find("Level");
    bool owned = cardState == CardState::Active || cardState == CardState::Active_Party;
    if (badge) badge->SetActive(owned);
    // The level is read afresh on each call, so calling this again after a level-up is enough to
    // update the badge.
    if (owned) SetText(levelText, "Lv." + std::to_string(LobbyFigures::Unit(cardId).level));
}

void UnitCard_Script::OnSelect_Func(bool _isTouchOn) {
    if (_isTouchOn) PlaySfx(SoundType::SFX_btn_press);
    if (Usable()) {
        // Usable cards pass on both press and release, while the sound above plays on the press
        // alone.
        if (partySettingClass) partySettingClass->SelectUnit_Func(this, _isTouchOn);
    } else if (cardState == CardState::Lock) {
        Transform& t = gameObject()->transform();
        // A running punch is stopped and the scale set back to 1 first; otherwise quick repeated
        // touches would start from a half-punched size.
        KillTweensOf(gameObject());
        t.SetLocalScale({1, 1, 1});
        DOPunchScale(t, {0.1f, 0.1f, 0.1f}, 0.5f, 15, 1).OnComplete([this] { ResetScale_Func(); });
    }
}

void UnitCard_Script::DragBegin_Func() {
    if (Usable() && partySettingClass) partySettingClass->DragBegin_Func(this);
}
void UnitCard_Script::Dragging_Func() {
    if (Usable() && partySettingClass) partySettingClass->Dragging_Func(this);
}
void UnitCard_Script::DragEnd_Func() {
    if (Usable() && partySettingClass) partySettingClass->DragEnd_Func(this);
}

void UnitCard_Script::InitPos_Func() {
    // The home positions are indexed by card id; a card without a room or a matching entry stays
    // where it is.
    if (!partySettingClass || cardId < 0 || cardId >= static_cast<std::int32_t>(partySettingClass->unitCardPosInitArr.size())) return;
    Vector2 home = partySettingClass->unitCardPosInitArr[static_cast<std::size_t>(cardId)];
    gameObject()->transform().SetLocalPosition({home.x, home.y, 0});
}

void UnitCard_Script::ResetScale_Func() { gameObject()->transform().SetLocalScale({1, 1, 1}); }
