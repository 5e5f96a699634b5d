/*
 * Stands the saved party up as figures, slides the main lobby's panel in and out and counts
 * back-key releases. EnterUI_Func raises mainLobbyActive and Exit_Func lowers it; Update counts
 * releases only while it is up, so a room that lowers it on entry, as PartySetting_Script does,
 * blocks quitting. partyMemberObjList holds the figures now on show, and PrintPartyMember_Func
 * empties it before filling it, so it can be called again whenever the party has changed.
 */
#include "lobby/MainLobby_Script.h"

#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "platform/engine.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "services/SoundSystem_Manager.h"
#include "services/TutorialSystem_Manager.h"

void MainLobby_Script::InitUI_Func() {
    thisRTrf = gameObject()->GetComponent<RectTransform>();
    partyMemberObjList.clear();
}

void MainLobby_Script::EnterUI_Func(std::int32_t) {
    // The hero is made with the templates, after the rooms are set up.
    if (!playerClass && Battle_Manager::Instance) playerClass = Battle_Manager::Instance->playerClass;
    if (playerClass) playerClass->LobbyEnter_Func();
    PrintPartyMember_Func();
    if (RectTransform* r = thisRTrf) {
        // Stops an exit slide that is still running; otherwise both tweens would write sizeDelta,
        // one towards 600 and one towards 0.
        KillTweensOf(gameObject());
        TweenTo([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, Vector2{0, 0}, 0.5f, gameObject());
    }
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlayBGM_Func(SoundType::BGM_Lobby);
    SceneActive = true;
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = true;
}

void MainLobby_Script::Exit_Func() {
    if (RectTransform* r = thisRTrf) {
        KillTweensOf(gameObject());
        TweenTo([r] { return r->sizeDelta; }, [r](Vector2 v) { r->sizeDelta = v; }, Vector2{0, 600}, 1.f, gameObject());
    }
    if (Player_Data::Instance) Player_Data::Instance->mainLobbyActive = false;
}

void MainLobby_Script::PrintPartyMember_Func() {
    HidePartyMember_Func();
    Player_Data* p = Player_Data::Instance;
    DataBase_Manager* db = DataBase_Manager::Instance;
    if (!p || !db || !ObjectPool_Manager::Instance) return;
    const auto& templates = db->unitDataObjArr();
    for (std::size_t s = 0; s < partyMemberTrfArr.size(); ++s) {
        std::int32_t id = p->partyUnitIdArr[s];
        // A negative id is an empty slot. An id beyond the templates is skipped the same way, so a
        // bad entry costs one figure and not the whole party.
        if (id < 0 || id >= static_cast<std::int32_t>(templates.size()) || !partyMemberTrfArr[s]) continue;
        SceneObject* o = ObjectPool_Manager::Instance->Get_Func(templates[static_cast<std::size_t>(id)].templateName);
        if (!o) continue;
        o->SetParent(partyMemberTrfArr[s]);
        o->transform().SetLocalPosition({0, 0, 0});
        o->transform().SetLocalEulerAngles({0, 0, 0});
        o->transform().SetLocalScale({1, 1, 1});
        if (Unit_Script* u = o->GetComponent<Unit_Script>()) {
            u->Init_Func(GroupType::Ally, true);
            u->SetSortingOrder_Func();
        }
        partyMemberObjList.push_back(o);
    }
}

void MainLobby_Script::HidePartyMember_Func() {
    for (SceneObject* o : partyMemberObjList)
        if (Unit_Script* u = o->GetComponent<Unit_Script>()) u->Die_Func(true);
    // Emptied at once, so no figure is ended twice or reached by SetSortingOrder_Func afterwards.
    partyMemberObjList.clear();
}

void MainLobby_Script::SetSortingOrder_Func() {
    for (SceneObject* o : partyMemberObjList)
        if (Unit_Script* u = o->GetComponent<Unit_Script>()) u->SetSortingOrder_Func();
}

void MainLobby_Script::Update() {
    if (!SceneActive) return;
    const Player_Data* p = Player_Data::Instance;
    if (p && p->mainLobbyActive && TutorialSystem_Manager::IsDone(p->isTutorial_FirstTutorial) &&
        TutorialSystem_Manager::IsDone(p->isTutorial_PartySetting)) {
        Input& input = Engine::Current().input();
        // When the closing room's Update ran first in this frame, mainLobbyActive is already true
        // again, and only the frame number shows that the release is spent.
        bool usedByRoom = lobbyManager && lobbyManager->backKeyUsedFrame == Time::frameCount();
        if (input.GetKeyUp(27) && !usedByRoom) {
            ++exitCount;
            // The timer runs from the first release and is not restarted: releases at 0 s and 0.2
            // s quit, while with 0 s and 0.4 s the count is back at 0 before the second.
            if (!IsInvoking("disable_DoubleClick")) Invoke("disable_DoubleClick", 0.3f, [this] { disable_DoubleClick(); });
        }
        if (exitCount == 2) {
            CancelInvoke("disable_DoubleClick");
            exitCount = 0;
            Engine::Current().device().Quit();
        }
    } else {
        exitCount = 0;
    }
}
