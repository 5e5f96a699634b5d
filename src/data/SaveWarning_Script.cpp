#include "data/SaveWarning_Script.h"

#include "data/DataBase_Manager.h"
#include "platform/scene_object.h"
#include "platform/settings_store.h"
#include "platform/ui.h"

void SaveWarning_Script::Update() {
    if (!store || !panel) return;
    bool unsaved = store->HasUnsavedWrites();
    if (unsaved && store->FailedCommits() != seenFailures_ && text) {
        seenFailures_ = store->FailedCommits();
        text->text = DataBase_Manager::LanguageID() == 0
                         ? "저장하지 못했습니다. 기기의 저장 공간을 확보해 주세요. (" + store->LastWriteError() + ")"
                         : "Your progress could not be saved. Free some space on the device. (" +
                               store->LastWriteError() + ")";
    }
    if (panel->activeSelf() != unsaved) panel->SetActive(unsaved);
}
