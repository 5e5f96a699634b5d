#include "data/SaveWarning_Script.h"

#include "data/DataBase_Manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

void SaveWarning_Script::Update() {
    if (!store || !panel) return;
    bool unsaved = store->HasUnsavedWrites();
    // Written again when the player changes the language while it shows.
    const int language = DataBase_Manager::LanguageID();
    if (unsaved && (store->FailedCommits() != seenFailures_ || language != shownLanguage_) && text) {
        seenFailures_ = store->FailedCommits();
        shownLanguage_ = language;
        // The technical reason is in the log; the screen says what the player can do.
        text->text = DataBase_Manager::LanguageID() == 0
                         ? "진행 상황을 저장하지 못했습니다. 기기의 저장 공간을 확보해 주세요. 다음 변경 때 다시 저장합니다."
                         : "Your progress could not be saved. Free some space on the device; the game saves again with "
                           "the next change.";
    }
    if (panel->activeSelf() != unsaved) panel->SetActive(unsaved);
}
