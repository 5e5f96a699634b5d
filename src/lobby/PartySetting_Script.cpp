/*
 * Lets the player drag unit cards into five party slots and shows the selected unit's figures and
 * picture. InitUI_Func builds cards, slots and the saved party once; each entry then unlocks newly
 * owned cards and brings the slots back in line with the profile. A selection writes the texts at
 * once, but the picture changes only when the "Display" clip sends its event. During a drag the
 * slots report contacts into contactCardClass, and DragEnd_Func decides from it and
 * disbandCardClass whether to join, swap, disband or send the card back. Feeding turns the picture
 * away and hands the back key over until ReturnUI_Func has finished.
 */
#include "lobby/PartySetting_Script.h"

#include <cmath>

#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "lobby/LobbyFigures.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/MainLobby_Script.h"
#include "lobby/PartySlot_Script.h"
#include "lobby/RoomWidgets.h"
#include "lobby/UnitCard_Script.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/text_format.h"
#include "platform/trigger.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/TutorialSystem_Manager.h"

using namespace RoomWidgets;

namespace {

// The card's centre must be over a slot for the slot to feel it.
constexpr Vector2 kCardProbe{40, 40};
// Share of a slot's size that its trigger covers: a slot 200 wide feels cards over 170, which
// leaves a dead band at its rim.
constexpr float kSlotReach = 0.85f;

// The cast drops the fraction instead of rounding, so 99.9 is shown as 99.
std::string Truncated(float v) { return FormatInt(static_cast<long long>(v), "N0"); }

}  // namespace

void PartySetting_Script::InitUI_Func() {
    unitCardGroupTrf = Widget("Cards");
    unitCardObj = Widget("CardTemplate");
    partySlotGroupTrf = Widget("Slots");
    unitImage = WidgetOf<Image>("Display/Picture");
    unitShadowImage = WidgetOf<Image>("Display/Shadow");
    // Taken before anything moves the picture. Every later position is worked out from this point,
    // so offsets never add up from one unit to the next.
    if (unitImage) pictureHome_ = unitImage->gameObject()->transform().localPosition();
    // Entries 0 to 5 are the figures in the order PrintInfoUI_Func writes them; 6 is the name with
    // the level and 7 the description.
    for (int i = 0; i < 6; ++i) unitInfoTextArr[static_cast<std::size_t>(i)] = WidgetOf<Text>("Info/Stats/" + std::to_string(i) + "/Value");
    unitInfoTextArr[6] = WidgetOf<Text>("Info/Name");
    unitInfoTextArr[7] = WidgetOf<Text>("Info/Desc");
    feedText = WidgetOf<Text>("Feed/Label");
    backText = WidgetOf<Text>("Back/Label");
    // The order matters: filling the saved party needs both the cards and the slots to exist.
    InitUnitCardSlot_Func();
    InitPartySlot_Func();
    InitPartymember_Func();
    isTouchOn = false;
    Relocalize_Func();
    BindAction(gameObject(), "OnFeeding", [this] { OnFeeding_Func(); });
    gameObject()->SetActive(false);
}

void PartySetting_Script::InitUnitCardSlot_Func() {
    const int n = LobbyFigures::UnitCount();
    // Both arrays are indexed by unit id and get their full size even if the widgets are missing.
    // The entries then stay null, which is why users test each card.
    unitCardPosInitArr.assign(static_cast<std::size_t>(n), Vector2{});
    unitCardClassArr.assign(static_cast<std::size_t>(n), nullptr);
    // Which kinds are owned is the profile's rule (it reads the saved progress at load); the
    // cards follow it.
    Player_Data* p = Player_Data::Instance;
    if (!unitCardGroupTrf || !unitCardObj) return;
    for (int u = 0; u < n; ++u) {
        // Five cards to a row, with rows going down: unit 7 lands in column 2, row 1, at {2 ×
        // gap.x, −gap.y}.
        const int column = u % 5, row = u / 5;
        unitCardPosInitArr[static_cast<std::size_t>(u)] = {unitCardGap.x * static_cast<float>(column), -unitCardGap.y * static_cast<float>(row)};
        SceneObject* copy = unitCardObj->Instantiate(unitCardGroupTrf);
        copy->SetName(std::to_string(u));
        copy->SetTag(UnitCard_Script::kTag);
        copy->transform().SetLocalScale({1, 1, 1});
        copy->SetActive(true);
        UnitCard_Script* card = copy->AddComponent<UnitCard_Script>();
        BoxTrigger2D* probe = copy->AddComponent<BoxTrigger2D>();
        probe->canvasSpace = true;
        probe->size = kCardProbe;
        if (Button* b = copy->GetComponent<Button>()) {
            b->onPress.push_back([card] { card->OnSelect_Func(true); });
            b->onDragBegin.push_back([card] { card->DragBegin_Func(); });
            b->onDrag.push_back([card] { card->Dragging_Func(); });
            b->onDragEnd.push_back([card] { card->DragEnd_Func(); });
            b->actionBound = true;
        }
        // Without a profile, or for an id beyond its unit array, the card starts locked.
        bool owned = p && u < static_cast<int>(p->playerUnitDataArr.size()) && p->playerUnitDataArr[static_cast<std::size_t>(u)].isHave;
        card->Init_Func(this, u, owned ? CardState::Active : CardState::Lock);
        card->InitPos_Func();
        unitCardClassArr[static_cast<std::size_t>(u)] = card;
    }
}

void PartySetting_Script::InitPartySlot_Func() {
    for (int i = 0; i < 5 && partySlotGroupTrf; ++i) {
        SceneObject* o = partySlotGroupTrf->GetChild(i);
        if (!o) {
            LogBug("파티 슬롯이 모자랍니다 : " + std::to_string(i));
            continue;
        }
        PartySlot_Script* slot = o->AddComponent<PartySlot_Script>();
        BoxTrigger2D* area = o->AddComponent<BoxTrigger2D>();
        area->canvasSpace = true;
        // Without a RectTransform the trigger keeps its default size; the slot itself is still set
        // up.
        if (RectTransform* r = o->GetComponent<RectTransform>()) area->size = r->sizeDelta * kSlotReach;
        partySlotClassArr[static_cast<std::size_t>(i)] = slot;
        slot->Init_Func(this, i, SlotState::Empty);
    }
}

void PartySetting_Script::InitPartymember_Func() {
    const Player_Data* p = Player_Data::Instance;
    if (!p) return;
    for (int s = 0; s < 5; ++s) {
        std::int32_t id = p->partyUnitIdArr[static_cast<std::size_t>(s)];
        PartySlot_Script* slot = partySlotClassArr[static_cast<std::size_t>(s)];
        if (id < 0 || !slot || id >= static_cast<std::int32_t>(unitCardClassArr.size())) continue;
        // Only a card in state Active may join. One already placed is Active_Party, so this single
        // test turns away both the locked and the repeated unit.
        UnitCard_Script* card = unitCardClassArr[static_cast<std::size_t>(id)];
        // A saved party never holds a unit twice nor a locked one; a damaged save must not make it.
        if (!card || card->cardState != CardState::Active) {
            LogBug("파티에 넣을 수 없는 유닛입니다 : " + std::to_string(id));
            continue;
        }
        slot->JoinParty_Func(card, false);
    }
}

void PartySetting_Script::SyncParty() {
    // In play the party changes only here; a save restored or written elsewhere may differ, and
    // the slots must show what the next battle takes.
    const Player_Data* p = Player_Data::Instance;
    if (!p) return;
    // An empty slot answers −1.
    auto heldId = [](const PartySlot_Script* slot) {
        const UnitCard_Script* c = slot->joinUnitData.joinUnitCardClass();
        return c ? c->cardId : -1;
    };
    // All differing slots are emptied before any is filled. If slots 0 and 1 show units 2 and 5
    // while the profile says 5 and 2, filling slot 0 in the same pass would reach for card 5 while
    // slot 1 still holds it.
    for (int s = 0; s < 5; ++s) {
        PartySlot_Script* slot = partySlotClassArr[static_cast<std::size_t>(s)];
        if (!slot || heldId(slot) == p->partyUnitIdArr[static_cast<std::size_t>(s)] || heldId(slot) < 0) continue;
        // The card is sent home first, while joinUnitData still leads to it; the next line resets
        // that link.
        if (UnitCard_Script* c = slot->joinUnitData.joinUnitCardClass()) c->InitPos_Func();
        slot->joinUnitData.Init_Func(nullptr);
        slot->slotState = SlotState::Empty;
        slot->OnDecontact_Func();
    }
    for (int s = 0; s < 5; ++s) {
        PartySlot_Script* slot = partySlotClassArr[static_cast<std::size_t>(s)];
        std::int32_t id = p->partyUnitIdArr[static_cast<std::size_t>(s)];
        // A slot still joined here already matches the profile. What remains are empty slots, and
        // a negative id leaves them so.
        if (!slot || slot->slotState == SlotState::Joined || id < 0 || id >= static_cast<std::int32_t>(unitCardClassArr.size())) continue;
        UnitCard_Script* card = unitCardClassArr[static_cast<std::size_t>(id)];
        if (card && card->cardState == CardState::Active) slot->JoinParty_Func(card, false);
    }
}

void PartySetting_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    isActive = true;
    SceneActive = true;
    // Forgets any drag the last visit left unfinished, so its slots cannot take part in the next
    // drop.
    contactCardClass = disbandCardClass = nullptr;
    selectCardClass = nullptr;
    isTouchOn = false;
    Player_Data* p = Player_Data::Instance;
    if (p) p->mainLobbyActive = false;
    // Kinds won in battle since the last visit come unlocked.
    for (std::size_t u = 0; u < unitCardClassArr.size(); ++u) {
        if (!unitCardClassArr[u]) continue;
        // Must come before SyncParty, which places only cards in state Active: a newly won unit
        // that is already in the saved party would otherwise be left out.
        if (p && u < p->playerUnitDataArr.size() && p->playerUnitDataArr[u].isHave) UnlockCard_Func(static_cast<std::int32_t>(u));
        unitCardClassArr[u]->PrintLevel_Func();
    }
    SyncParty();
    // Alpha 0 hides the previous visit's picture until PrintUnitImage_Func sets the new sprite and
    // makes it opaque.
    if (unitImage) unitImage->color = {1, 1, 1, 0};
    if (unitShadowImage) unitShadowImage->color = {1, 1, 1, 0};
    // The room opens with unit 0 selected; false says that no finger is on the card.
    if (!unitCardClassArr.empty() && unitCardClassArr[0]) unitCardClassArr[0]->OnSelect_Func(false);
    // The wealth display stays shown here: the feeding room, opened from this room, spends gold.
    if (p) p->ActiveWealthUI_Func();
}

void PartySetting_Script::Exit_Func() {
    // Lowered so that a picture tween finishing after the room has closed cannot set SceneActive
    // again through OnSceneActive.
    isActive = false;
    isTouchOn = false;
    contactCardClass = disbandCardClass = nullptr;
    Player_Data* p = Player_Data::Instance;
    if (p) p->ActiveWealthUI_Func();
    // The party may have changed here, so the lobby's figures are built again from the profile.
    if (lobbyManager && lobbyManager->mainLobbyClass) lobbyManager->mainLobbyClass->PrintPartyMember_Func();
    SceneActive = false;
    if (p) p->mainLobbyActive = true;
    gameObject()->SetActive(false);
}

bool PartySetting_Script::BackKeyCloses() const {
    const Player_Data* p = Player_Data::Instance;
    // Not while the feeding room is over it: that room takes the key.
    const LobbyUI_Parent* feeding = lobbyManager ? lobbyManager->feedingRoomClass : nullptr;
    return p && TutorialSystem_Manager::IsDone(p->isTutorial_PartySetting) && !(feeding && feeding->gameObject()->activeSelf());
}

void PartySetting_Script::SelectUnit_Func(UnitCard_Script* _unitCardClass, bool _isTouchOn) {
    if (!_unitCardClass) return;
    selectCardClass = _unitCardClass;
    isTouchOn = _isTouchOn;
    // Set before the calls below, since both look the unit up by this id.
    selectUnitID = _unitCardClass->cardId;
    // Kept for DragBegin_Func. A selection without a touch must not overwrite it.
    if (_isTouchOn) pressPos_ = Engine::Current().input().pointerPosition();
    PrintInfoUI_Func();
    ReadyUnitImage_Func();
    if (anim) anim->Play("Display", 0, 1);
}

void PartySetting_Script::ReadyUnitImage_Func() {
    LobbyFigures::UnitShown u = LobbyFigures::Unit(selectUnitID);
    // Only prepared here. The old picture stays on show until the clip's event calls
    // PrintUnitImage_Func, so the swap falls at the moment the animation chooses.
    changeUnitSprite = u.cardSprite;
    unitImagePivotAxisY = u.imagePivotAxisY * 100;
    unitShadowSize = u.shadowSize;
}

void PartySetting_Script::PrintUnitImage_Func() {
    if (unitImage) {
        unitImage->gameObject()->transform().SetLocalPosition({pictureHome_.x, pictureHome_.y + unitImagePivotAxisY, 0});
        SetSprite(unitImage, changeUnitSprite, false);
        unitImage->color = {1, 1, 1, 1};
    }
    if (unitShadowImage) {
        unitShadowImage->color = {1, 1, 1, 1};
        // A shadow height of 0.35, the default in UnitShown, gives scale 1; a height of 0.7 gives
        // 2.
        unitShadowImage->gameObject()->transform().SetLocalScale({unitShadowSize.x, unitShadowSize.y / 0.35f, 0});
    }
}

void PartySetting_Script::OnAnimationEvent(std::string_view eventName) {
    if (eventName == "PrintUnitImage_Func") PrintUnitImage_Func();
}

void PartySetting_Script::PrintInfoUI_Func() {
    LobbyFigures::UnitShown u = LobbyFigures::Unit(selectUnitID);
    // An unknown id leaves the texts of the previous unit standing.
    if (!u.known) return;
    auto at = [this](int i) { return unitInfoTextArr[static_cast<std::size_t>(i)]; };
    SetText(at(0), Truncated(u.attackValue));
    SetText(at(1), FormatFloat(u.attackRate_Max, "F1") + " s");
    SetText(at(2), FormatInt(u.spawnNum_Limit, "N0"));
    SetText(at(3), Truncated(u.healthPoint_Max));
    SetText(at(4), FormatFloat(u.criticalPercent, "N0") + " %");
    // Units 0 and 4 show their interval with two decimals, such as "1.25 s"; the others show it
    // without decimals.
    SetText(at(5), FormatFloat(u.spawnInterval, selectUnitID == 0 || selectUnitID == 4 ? "F2" : "N0") + " s");
    SetText(at(6), "Lv." + std::to_string(u.level) + " " + u.name);
    SetText(at(7), u.desc);
    // The card carries the level too, and LevelUp_Func relies on this call to refresh it.
    if (selectCardClass) selectCardClass->PrintLevel_Func();
}

void PartySetting_Script::DragBegin_Func(UnitCard_Script* card) {
    if (!card) return;
    selectCardClass = card;
    card->gameObject()->SetAsLastSibling();
    // Measured from where the finger went down: a drag starts only once it has moved a little.
    touchOffsetPos = pressPos_ - CanvasPoint(card->gameObject());
}

void PartySetting_Script::Dragging_Func(UnitCard_Script* card) {
    if (!card) return;
    // The offset keeps the grabbed point under the finger. Pressed at {110, 50} on a card at {100,
    // 40}, the offset is {10, 10}, so a pointer at {300, 200} puts the card at {290, 190}.
    MoveToCanvasPoint(card->gameObject(), Engine::Current().input().pointerPosition() - touchOffsetPos);
}

void PartySetting_Script::ContactCard_Func(PartySlot_Script* slot) {
    // Outside a touch, cards resting on slots also overlap them; those contacts must not mark a
    // target.
    if (!isTouchOn || !slot) return;
    // Only one slot is the target at a time: the latest contact replaces the one before, which is
    // told to drop its mark.
    if (contactCardClass) contactCardClass->OnDecontact_Func();
    contactCardClass = slot;
    slot->OnContact_Func();
}

void PartySetting_Script::DecontactCard_Func() {
    if (contactCardClass) contactCardClass->OnDecontact_Func();
    contactCardClass = nullptr;
}

void PartySetting_Script::DragEnd_Func(UnitCard_Script* card) {
    if (!card) return;
    // The slots feel the card where it was let go, not one physics step behind.
    TriggerSystem::Of(Engine::Current()).PhysicsStep();
    // Lowered only after the physics step above, because ContactCard_Func ignores contacts once it
    // is false and the final one would be lost.
    isTouchOn = false;
    if (PartySlot_Script* target = contactCardClass) {
        // The card came out of another slot. Dragging unit 3 from slot 0 onto slot 2 holding unit
        // 7 swaps them: slot 0 takes 7 here, then slot 2 takes 3 below. The target's old card has
        // to be read before that join replaces it. Dropped back on its own slot, the card simply
        // joins again.
        if (PartySlot_Script* left = disbandCardClass) {
            if (target->slotState == SlotState::Joined && target != left)
                left->JoinParty_Func(target->joinUnitData.joinUnitCardClass(), true);
            else if (target->slotState == SlotState::Empty)
                left->OnEmpty_Func();
            disbandCardClass = nullptr;
        } else if (target->slotState == SlotState::Joined && target->joinUnitData.joinUnitCardClass() != card) {
            // The card came from the list, so nothing can be swapped and the unit already in the
            // slot leaves the party first.
            target->OnEmpty_Func();
        }
        target->JoinParty_Func(card, false);
        contactCardClass = nullptr;
        selectCardClass = nullptr;
        // A drop is the party-setting tutorial's real action; it never advances another sequence.
        TutorialSystem_Manager* t = TutorialSystem_Manager::Instance;
        if (Player_Data::Instance && !Player_Data::Instance->isTutorial_PartySetting && t &&
            t->activeTutorialType == TutorialType::PartySetting)
            t->OnButton_Func();
        return;
    }
    // A party card let go without having left its slot and without a target snaps back onto that
    // slot; the party is unchanged.
    if (card->cardState == CardState::Active_Party && !disbandCardClass) {
        for (PartySlot_Script* s : partySlotClassArr)
            if (s && s->joinUnitData.joinUnitCardClass() == card) MoveToCanvasPoint(card->gameObject(), CanvasPoint(s->gameObject()));
        return;
    }
    // A card from the list dropped outside the slots returns to its place in the grid.
    if (card->cardState == CardState::Active && !disbandCardClass) {
        card->InitPos_Func();
        selectCardClass = nullptr;
        return;
    }
    // The card was pulled out of its slot and dropped on none: this is how a unit is taken out of
    // the party.
    if (disbandCardClass) {
        disbandCardClass->OnEmpty_Func();
        disbandCardClass = nullptr;
        card->InitPos_Func();
        selectCardClass = nullptr;
    }
}

void PartySetting_Script::JoinParty_Func(std::int32_t _partySlotId, std::int32_t _unitId) {
    // The profile holds the party that the next battle takes; the slots only mirror it, and
    // SyncParty compares the two on entry.
    if (Player_Data::Instance) Player_Data::Instance->JoinParty_Func(_partySlotId, _unitId);
}

void PartySetting_Script::DisbandParty_Func(std::int32_t _partySlotId, std::int32_t _unitId) {
    if (Player_Data::Instance) Player_Data::Instance->DisbandParty_Func(_partySlotId, _unitId);
}

void PartySetting_Script::UnlockCard_Func(std::int32_t _cardID) {
    if (_cardID < 0 || _cardID >= static_cast<std::int32_t>(unitCardClassArr.size())) return;
    // Only a locked card changes, so the call on every entry leaves a card that is in the party as
    // Active_Party.
    if (UnitCard_Script* c = unitCardClassArr[static_cast<std::size_t>(_cardID)]; c && c->cardState == CardState::Lock)
        c->SetState_Func(CardState::Active);
}

float PartySetting_Script::UnitScale(std::int32_t unitID) const { return LobbyFigures::Unit(unitID).feedImageSize; }

float PartySetting_Script::PictureHalfHeight() const {
    const RectTransform* r = unitImage ? unitImage->gameObject()->GetComponent<RectTransform>() : nullptr;
    return r ? r->sizeDelta.y * 0.5f : 0;
}

void PartySetting_Script::OnFeeding_Func() {
    PlaySfx(SoundType::SFX_btn_press);
    // A second press restarts the routine; two running at once would each open the feeding room.
    StopRoutine("DisplayAni_Cor");
    StartRoutine("DisplayAni_Cor", DisplayAni_Cor());
}

Routine PartySetting_Script::DisplayAni_Cor() {
    while (anim && anim->isPlaying() && anim->currentClipName() == "Display") {
        // Jumps far past the clip's end and waits a frame until the player reports it finished, so
        // the clip no longer works on the picture when the turn starts.
        anim->SetTime(1e6f);
        PrintUnitImage_Func();  // the jump skips the clip's own swap
        co_await NextFrame();
    }
    RotateUnitImage_Func();
    if (lobbyManager) lobbyManager->Enter_Func(LobbyState::FeedingRoom, selectUnitID);
    // From here on the back key belongs to the feeding room. OnSceneActive gives it back once the
    // picture has returned.
    SceneActive = false;
}

void PartySetting_Script::RotateUnitImage_Func() {
    if (!unitImage) return;
    SceneObject* o = unitImage->gameObject();
    Image* img = unitImage;
    const float k = UnitScale(selectUnitID);
    const float y = LobbyFigures::Unit(selectUnitID).imagePivotAxisY;
    // A return may still be running; its tweens would pull the same position, scale and colour the
    // other way.
    KillTweensOf(o);
    DORotate(o->transform(), {0, 180, 0}, 0.5f);
    TweenTo([img] { return img->color; }, [img](Color c) { img->color = c; }, Color{0, 0, 0, 1}, 0.5f, o);
    // Grown about its feet, so the bigger picture stays clear of the figures below it.
    const float grow = PictureHalfHeight() * (k - 1);
    // With a picture 200 high and k = 1.4, grow is 100 × 0.4 = 40. The half height becomes 140,
    // and 40 − 140 = −100 keeps the lower edge where it was.
    DOLocalMove(o->transform(), {pictureHome_.x, pictureHome_.y + y * 100 + grow, 0}, 0.5f);
    // The canvas draws no turn about y: the mirrored scale shows the picture turned away.
    DOScale(o->transform(), Vector3{-k, k, 1}, 0.5f);
}

void PartySetting_Script::ReturnUI_Func() {
    if (!unitImage) return;
    SceneObject* o = unitImage->gameObject();
    Image* img = unitImage;
    const float y = LobbyFigures::Unit(selectUnitID).imagePivotAxisY;
    KillTweensOf(o);
    DORotate(o->transform(), {0, 0, 0}, 0.5f);
    TweenTo([img] { return img->color; }, [img](Color c) { img->color = c; }, Color::White(), 0.5f, o);
    DOLocalMove(o->transform(), {pictureHome_.x, pictureHome_.y + y * 100, 0}, 0.5f);
    // The room becomes current only when this tween ends, so a back-key release during the half
    // second of turning back does not close it.
    DOScale(o->transform(), Vector3{1, 1, 1}, 0.5f).SetEase(Ease::OutExpo).OnComplete([this] { OnSceneActive(); });
    // Feeding may have changed the unit's level and figures, so the texts are read again.
    PrintInfoUI_Func();
}

void PartySetting_Script::OnSceneActive() {
    // The back key's own gate (its tutorial) is asked when the key comes; here the room is the
    // current screen again.
    if (isActive) SceneActive = true;
}

void PartySetting_Script::LevelUp_Func() {
    if (!unitImage) return;
    Transform& t = unitImage->gameObject()->transform();
    const float k = UnitScale(selectUnitID);
    const float h = gameObject()->transform().localScale().y;
    Sequence s = NewSequence(unitImage->gameObject());
    // Stretches the picture to one and a half times its feeding height and lets it settle: with h
    // = 1 and k = 1.4 it goes to 2.1, then 1.4. Only y is scaled, so the mirrored −k in x stays as
    // it is.
    s.Append(DOScaleY(t, h * 1.5f * k, 0.2f));
    s.Append(DOScaleY(t, h * k, 0.2f));
    PrintInfoUI_Func();
}

void PartySetting_Script::Relocalize_Func() {
    // Also called from InitUI_Func, where it writes the two labels for the first time; without a
    // translation manager they keep their present text.
    if (const TranslationSystem_Manager* t = T()) {
        SetText(feedText, t->Feed());
        SetText(backText, t->Back());
    }
}
