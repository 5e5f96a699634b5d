/*
 * Shows the stored play statistics as formatted text. InitUI_Func finds one value widget per row
 * name and hides the page; EnterUI_Func loads the figures afresh at each opening, and Exit_Func
 * undoes its changes to SceneActive and mainLobbyActive.
 */
#include "lobby/Statistics_Script.h"

#include <cstdio>

#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "data/StageRecords.h"
#include "platform/ui.h"

void Statistics_Script::InitUI_Func() {
    for (std::size_t i = 0; i < valueTextArr.size(); ++i) valueTextArr[i] = WidgetOf<Text>(std::string(kRows[i]) + "/Value");
    gameObject()->SetActive(false);
}

std::string Statistics_Script::FormatCount(std::int32_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits remains: in 12345 that is before the
        // 3. Testing i first keeps 123 from becoming ",123".
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string Statistics_Script::FormatPlayTime(std::int32_t seconds) {
    char buf[32];
    // 11265 seconds give 3 hours, 187 % 60 = 7 minutes and 45 seconds; hours run on past 24.
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

void Statistics_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    if (SaveSystem_Manager* save = SaveSystem_Manager::Instance) {
        const PlayStats s = stage_records::LoadStats(*save);
        // The order must match kRows, because the index picks the widget.
        const std::int32_t counts[5] = {s.battles, s.victories, s.kills, s.goldEarned, s.mineralsEarned};
        for (int i = 0; i < 5; ++i)
            if (valueTextArr[static_cast<std::size_t>(i)]) valueTextArr[static_cast<std::size_t>(i)]->text = FormatCount(counts[i]);
        if (valueTextArr[5]) valueTextArr[5]->text = FormatPlayTime(s.secondsPlayed);
    }
    SceneActive = true;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = false;
}

void Statistics_Script::Exit_Func() {
    SceneActive = false;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
    gameObject()->SetActive(false);
}
