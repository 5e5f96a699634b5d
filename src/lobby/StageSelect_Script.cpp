/*
 * Fills the stage-select room from the profile and the saved records, and passes button presses on
 * to the lobby and the profile. InitUI_Func runs first: it finds the widgets, builds the drink
 * toggles from a template, binds the battle buttons and hides the room. EnterUI_Func then
 * refreshes titles, records and toggles at each opening, and Exit_Func hides the room again.
 * Opening and leaving flip SceneActive and the profile's mainLobbyActive in opposite directions,
 * so the two methods must stay paired.
 */
#include "lobby/StageSelect_Script.h"

#include <cstdio>
#include <string>

#include "core/TranslationSystem_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "lobby/DrinkBtn_Script.h"
#include "lobby/Lobby_Manager.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "services/TutorialSystem_Manager.h"

void StageSelect_Script::InitUI_Func() {
    titleText = WidgetOf<Text>("Title");
    stageTitleTextArr[0] = WidgetOf<Text>("Normal/Title");
    stageTitleTextArr[1] = WidgetOf<Text>("Special/Title");
    const char* cards[2] = {"Normal/", "Special/"};
    for (int c = 0; c < 2; ++c) {
        starsTextArr[static_cast<std::size_t>(c)] = WidgetOf<Text>(std::string(cards[c]) + "Stars");
        bestTextArr[static_cast<std::size_t>(c)] = WidgetOf<Text>(std::string(cards[c]) + "Best");
        killsTextArr[static_cast<std::size_t>(c)] = WidgetOf<Text>(std::string(cards[c]) + "Kills");
    }
    drinkGroupRTrf = Widget("Drinks");
    drinkBtnObj = Widget("DrinkTemplate");
    // Must follow the two lookups above, since it returns without building toggles when the group
    // or the template is null.
    InitStageSelect_Func();
    BindAction(gameObject(), "BattleEnterNormal", [this] { BattleEnterNormal_Func(); });
    BindAction(gameObject(), "BattleEnterSpecial", [this] { BattleEnterSpecial_Func(); });
    gameObject()->SetActive(false);
}

void StageSelect_Script::InitStageSelect_Func() {
    if (!drinkGroupRTrf || !drinkBtnObj) return;
    for (int i = 0; i < 4; ++i) {
        SceneObject* copy = drinkBtnObj->Instantiate(drinkGroupRTrf);
        copy->SetName(std::to_string(i));
        copy->transform().SetLocalScale({1, 1, 1});
        if (RectTransform* r = copy->GetComponent<RectTransform>()) {
            float w = r->sizeDelta.x + 30;  // the art's 30 px between neighbours
            // Offsets of -1.5, -0.5, 0.5 and 1.5 steps centre the four toggles on the group. A
            // width of 100 makes the step 130 and the positions -195, -65, 65 and 195.
            r->anchoredPosition = {(static_cast<float>(i) - 1.5f) * w, 0};
        }
        copy->SetActive(true);
        DrinkBtn_Script* b = copy->GetComponent<DrinkBtn_Script>();
        // The template may already carry the script; adding one just when it is absent avoids a
        // second on the same object.
        if (!b) b = copy->AddComponent<DrinkBtn_Script>();
        b->Init_Func(this, i);
        drinkBtnClassArr[static_cast<std::size_t>(i)] = b;
    }
}

void StageSelect_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    Player_Data* p = Player_Data::Instance;
    const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
    if (titleText && t) titleText->text = t->PreparingRaid();
    if (p && t) {
        if (stageTitleTextArr[0])
            stageTitleTextArr[0]->text = "Lv. " + std::to_string(p->stageID_Normal() + 1) + " " + t->ChickenRestaurant();
        if (stageTitleTextArr[1])
            stageTitleTextArr[1]->text = "Lv. " + std::to_string(p->stageID_Special() + 1) + " " + t->ChickenRestaurantArr2();
        // The next stage has never been won, so each card shows the record of the stage cleared last.
        ShowRecord_Func(0, BattleType::Normal, p->stageID_Normal());
        ShowRecord_Func(1, BattleType::Special, p->stageID_Special());
    }
    // The armed state and the stock are read from the profile again at each opening, so changes
    // made while the room was closed show up here.
    for (int d = 0; d < 4; ++d) {
        DrinkBtn_Script* b = drinkBtnClassArr[static_cast<std::size_t>(d)];
        if (!b || !p) continue;
        b->OnSelect_Func(p->CheckDrinkUse_Func(d));
        b->SetNum_Func(p->GetDrinkNum_Func(d));
    }
    SceneActive = true;
    if (p) p->mainLobbyActive = false;
}

std::string StageSelect_Script::FormatCentis(std::int32_t centis) {
    char buf[32];
    // Integer division splits the time: 605 gives 0 minutes, 605 / 100 % 60 = 6 seconds and 5
    // hundredths, printed as "0:06.05". Minutes are not wrapped into hours.
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", centis / 6000, centis / 100 % 60, centis % 100);
    return buf;
}

void StageSelect_Script::ShowRecord_Func(int card, BattleType type, std::int32_t stage) {
    SaveSystem_Manager* save = SaveSystem_Manager::Instance;
    const TranslationSystem_Manager* t = TranslationSystem_Manager::Instance;
    if (!save || !t) return;
    const auto c = static_cast<std::size_t>(card);
    // Stage 0 means nothing has been cleared yet: the title then reads "Lv. 1", while the record
    // shows the "none" text and blanks the stars and kills left from an earlier opening.
    if (stage < 1) {
        if (starsTextArr[c]) starsTextArr[c]->text.clear();
        if (bestTextArr[c]) bestTextArr[c]->text = t->RecordNone();
        if (killsTextArr[c]) killsTextArr[c]->text.clear();
        return;
    }
    const StageRecord r = stage_records::Load(*save, type, stage);
    if (Text* stars = starsTextArr[c]) {
        // Filled and hollow stars: told apart by shape, not by colour alone.
        stars->text = "Lv. " + std::to_string(stage) + " ";
        for (int s = 0; s < stage_records::kStars; ++s) stars->text += s < r.stars ? "\u2605" : "\u2606";
    }
    if (bestTextArr[c])
        bestTextArr[c]->text = t->RecordBest() + " " + (r.bestCentis > 0 ? FormatCentis(r.bestCentis) : std::string("-"));
    if (killsTextArr[c]) killsTextArr[c]->text = t->RecordKills() + " " + std::to_string(r.mostKills);
}

void StageSelect_Script::Exit_Func() {
    SceneActive = false;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
    gameObject()->SetActive(false);
}

// The back key leaves the room once both the first and the party-setting tutorial are done;
// without a profile it stays open.
bool StageSelect_Script::BackKeyCloses() const {
    const Player_Data* p = Player_Data::Instance;
    return p && TutorialSystem_Manager::IsDone(p->isTutorial_FirstTutorial) &&
           TutorialSystem_Manager::IsDone(p->isTutorial_PartySetting);
}

void StageSelect_Script::BattleEnterNormal_Func() {
    if (lobbyManager) lobbyManager->BattleEnter_Func(BattleType::Normal);
}

void StageSelect_Script::BattleEnterSpecial_Func() {
    if (lobbyManager) lobbyManager->BattleEnter_Func(BattleType::Special);
}

void StageSelect_Script::OnDrinkBtn_Func(std::int32_t _btnID, bool _isOn) {
    Player_Data* p = Player_Data::Instance;
    if (!p || _btnID < 0 || _btnID >= 4) return;
    bool ok = p->SetDrinkUse_Func(_btnID, _isOn);
    // The profile may refuse the change. The toggle then goes back to the opposite of what was
    // asked, so it doesn't show a drink as armed when the profile did not accept it.
    if (DrinkBtn_Script* b = drinkBtnClassArr[static_cast<std::size_t>(_btnID)]) b->OnSelect_Func(ok ? _isOn : !_isOn);
}

// The drink toggles are redone here; the titles and records get their texts from EnterUI_Func.
void StageSelect_Script::Relocalize_Func() {
    for (DrinkBtn_Script* b : drinkBtnClassArr)
        if (b) b->ShowTexts_Func();
}
