/*
 * Builds a grid of trophy entries once and rewrites their texts each time the room is opened.
 * InitUI_Func clones the template for each trophy record, and each clone looks up its own widgets
 * and shows its picture. EnterUI_Func then has the entries read their count and bonus from the
 * player data, so InitUI_Func must have run first. Entering and leaving also flip the player's
 * mainLobbyActive flag, and the museum tutorial decides whether the back key may close the room.
 */
#include "lobby/TrophyRoom_Script.h"

#include <cmath>

#include "core/TranslationSystem_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/text_format.h"
#include "platform/ui.h"
#include "services/TutorialSystem_Manager.h"

namespace {

const TranslationSystem_Manager* T() { return TranslationSystem_Manager::Instance; }
// Falls back to language 0 when there is no translation manager, so descArr can still be indexed.
int Lang() { return T() ? T()->languageTypeID : 0; }

// Returns null for an id outside the trophy table; callers check for that before they use the
// record.
const Trophy_Data* Record(std::int32_t id) {
    const auto& r = DataBase_Manager::Instance->trophyDataArr();
    return id >= 0 && id < static_cast<std::int32_t>(r.size()) ? &r[static_cast<std::size_t>(id)] : nullptr;
}

}  // namespace

std::string TrophyList_Script::BonusText(std::int32_t trophyID, float effect, int languageID) {
    switch (static_cast<TrophyType>(trophyID)) {
    case TrophyType::CriticalPercent_Hero:
    case TrophyType::CriticalPercent_Unit:
        // Added to a chance that is itself a percentage: points, not a share of it.
        return " +" + std::to_string(static_cast<int>(effect)) + (languageID == 0 ? "%p" : " pts");
    case TrophyType::CriticalBonus_Unit:
        // Added to the critical damage multiplier.
        return " +" + FormatFloat(effect, "F2") + "x";
    // The cast drops the fraction instead of rounding, so an effect of 12.7 reads " +12%".
    default: return " +" + std::to_string(static_cast<int>(effect)) + "%";
    }
}

void TrophyList_Script::Init_Func(TrophyRoom_Script* _trophyRoomClass, std::int32_t _trophyID) {
    trophyRoomClass = _trophyRoomClass;
    SceneObject* o = gameObject();
    if (SceneObject* p = o->Find("Picture")) trophyImage = p->GetComponent<Image>();
    if (SceneObject* n = o->Find("Num")) trophyNumText = n->GetComponent<Text>();
    if (SceneObject* e = o->Find("Effect")) trophyEffectText = e->GetComponent<Text>();
    const Trophy_Data* r = Record(_trophyID);
    if (!r) return;
    if (trophyImage) {
        trophyImage->sprite = std::string(r->trophySprite);
        trophyImage->nativeSize = true;
    }
    const Player_Data* p = Player_Data::Instance;
    if (trophyNumText && T() && p) trophyNumText->text = T()->trophyRoomNumDesc() + std::to_string(p->GetTrophyNum_Func(_trophyID));
    // Only the bare description goes in here; SetNum_Func adds the bonus when the room is entered.
    if (trophyEffectText) trophyEffectText->text = r->descArr[Lang()];
}

// Builds the whole effect text again from the record's description, so repeated visits don't
// append one bonus after another.
void TrophyList_Script::SetNum_Func(std::int32_t _trophyID) {
    const Trophy_Data* r = Record(_trophyID);
    const Player_Data* p = Player_Data::Instance;
    if (!r || !p) return;
    if (trophyNumText && T()) trophyNumText->text = T()->trophyRoomNumDesc() + std::to_string(p->GetTrophyNum_Func(_trophyID));
    if (trophyEffectText)
        trophyEffectText->text =
            r->descArr[Lang()] + BonusText(_trophyID, p->GetCalcTrophyEffect_Func(_trophyID, true), Lang());
}

void TrophyRoom_Script::InitUI_Func() {
    listGroupTrf = Widget("List");
    trophyListObj = Widget("EntryTemplate");
    titleText = WidgetOf<Text>("Title");
    const int n = static_cast<int>(DataBase_Manager::Instance->trophyDataArr().size());
    RectTransform* area = listGroupTrf ? listGroupTrf->GetComponent<RectTransform>() : nullptr;
    RectTransform* cell = trophyListObj ? trophyListObj->GetComponent<RectTransform>() : nullptr;
    // Entries fill the list area row by row, as many to a row as the area's width holds.
    const int columns = area && cell ? std::max(1, static_cast<int>(area->sizeDelta.x / cell->sizeDelta.x)) : 1;
    // Rounds up so a partly filled last row still counts: 10 trophies in 3 columns give (10 + 2) /
    // 3 = 4 rows.
    const int rows = (n + columns - 1) / columns;
    for (int t = 0; t < n && listGroupTrf && trophyListObj; ++t) {
        SceneObject* copy = trophyListObj->Instantiate(listGroupTrf);
        copy->SetName(std::to_string(t));
        if (RectTransform* r = copy->GetComponent<RectTransform>(); r && area) {
            float w = area->sizeDelta.x / static_cast<float>(columns), h = area->sizeDelta.y / static_cast<float>(rows);
            // Centres the entry in its grid slot, measured from the middle of the area. In a 900
            // by 800 area with 3 columns and 4 rows, entry 4 sits in column 1, row 1, at x = 1.5 *
            // 300 - 450 = 0 and y = 400 - 1.5 * 200 = 100.
            r->anchoredPosition = {(static_cast<float>(t % columns) + 0.5f) * w - area->sizeDelta.x * 0.5f,
                                   area->sizeDelta.y * 0.5f - (static_cast<float>(t / columns) + 0.5f) * h};
        }
        copy->SetActive(true);
        TrophyList_Script* e = copy->GetComponent<TrophyList_Script>();
        if (!e) e = copy->AddComponent<TrophyList_Script>();
        // Entries are pushed in id order, so the index in this list is the trophy id that
        // EnterUI_Func passes to SetNum_Func.
        trophyListClassArr.push_back(e);
        e->Init_Func(this, t);
    }
    Relocalize_Func();
    gameObject()->SetActive(false);
}

void TrophyRoom_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    for (std::size_t t = 0; t < trophyListClassArr.size(); ++t) trophyListClassArr[t]->SetNum_Func(static_cast<std::int32_t>(t));
    SceneActive = true;
    Player_Data* p = Player_Data::Instance;
    if (!p) return;
    p->mainLobbyActive = false;
    // Requested on every entry for as long as the museum tutorial flag is unset.
    if (!p->isTutorial_Museum && TutorialSystem_Manager::Instance)
        TutorialSystem_Manager::Instance->OnTutorial_Func(TutorialType::Museum, true);
}

void TrophyRoom_Script::Exit_Func() {
    SceneActive = false;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
    gameObject()->SetActive(false);
}

// Without player data, or until the museum tutorial is done, the back key leaves the room open.
bool TrophyRoom_Script::BackKeyCloses() const {
    const Player_Data* p = Player_Data::Instance;
    return p && TutorialSystem_Manager::IsDone(p->isTutorial_Museum);
}

// Changes the title only; the entries pick up the current language when EnterUI_Func next
// refreshes them.
void TrophyRoom_Script::Relocalize_Func() {
    if (titleText && T()) titleText->text = T()->TrophyName();
}
