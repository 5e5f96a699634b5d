/*
 * Sets up a lobby room, closes it on the back key and finds its widgets. Init_Func centres the
 * panel and stores the animation player before InitUI_Func builds the concrete room, so that room
 * can already use both.
 */
#include "lobby/LobbyUI_Parent.h"

#include <string>

#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

void LobbyUI_Parent::Init_Func(Lobby_Manager* _lobbyManagerClass, LobbyState _lobbyType) {
    lobbyManager = _lobbyManagerClass;
    lobbyType = _lobbyType;
    gameObject()->transform().SetLocalPosition({0, 0, 0});
    if (RectTransform* r = gameObject()->GetComponent<RectTransform>()) r->anchoredPosition = {0, 0};
    anim = gameObject()->GetComponent<AnimationPlayer>();
    InitUI_Func();
}

void LobbyUI_Parent::CloseNow_Func() {
    Player_Data* p = Player_Data::Instance;
    // Read before Exit_Func, because a room's exit may raise the flag: PartySetting_Script sets it
    // to true, which would make the main lobby current again just as a battle starts.
    const bool mainLobby = p && p->mainLobbyActive;
    Exit_Func();
    if (p) p->mainLobbyActive = mainLobby;
}

void LobbyUI_Parent::Update() {
    if (!SceneActive || !Engine::Current().input().GetKeyUp(27) || !BackKeyCloses()) return;
    // The release that closed a room must not count towards quitting from the main lobby.
    if (lobbyManager) lobbyManager->backKeyUsedFrame = Time::frameCount();
    Exit_Func();
}

SceneObject* LobbyUI_Parent::Widget(std::string_view path) const {
    SceneObject* o = gameObject()->Find(path);
    if (!o) LogBug("화면에 위젯이 없습니다: " + gameObject()->name() + "/" + std::string(path));
    return o;
}

void LobbyUI_Parent::PlayOpen_Func() {
    if (anim) anim->Play("Open", 0, 1);
}
