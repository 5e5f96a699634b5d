/*
 * Shows and hides the quest room, clearing the profile's main-lobby flag on entry and setting it
 * again on exit, so each entry needs its exit.
 */
#include "lobby/QuestRoom_Script.h"

#include "data/Player_Data.h"

void QuestRoom_Script::InitUI_Func() { gameObject()->SetActive(false); }

void QuestRoom_Script::EnterUI_Func(std::int32_t) {
    gameObject()->SetActive(true);
    PlayOpen_Func();
    SceneActive = true;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = false;
}

void QuestRoom_Script::Exit_Func() {
    SceneActive = false;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
    gameObject()->SetActive(false);
}
