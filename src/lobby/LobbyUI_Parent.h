// The common base of every lobby room: set up once by the lobby manager with its room id, then
// opened and closed. A room that accepts the back key closes itself on its release while it is
// the current screen (SceneActive) and its own tutorial no longer owns the key.
#pragma once
#include <cstdint>
#include <string_view>

#include "data/Enums.h"
#include "platform/behaviour.h"

class AnimationPlayer;
class Lobby_Manager;
class SceneObject;

class LobbyUI_Parent : public Behaviour {
public:
    LobbyState lobbyType = LobbyState::None;
    Lobby_Manager* lobbyManager = nullptr;
    bool SceneActive = false;

    virtual void Init_Func(Lobby_Manager* _lobbyManagerClass, LobbyState _lobbyType);
    virtual void InitUI_Func() = 0;
    virtual void EnterUI_Func(std::int32_t _referenceID) = 0;
    virtual void Exit_Func() = 0;
    void Enter_Func(std::int32_t _referenceID) { EnterUI_Func(_referenceID); }
    // The rooms that open the feeding room come back into view here when it closes.
    virtual void ReturnUI_Func() {}
    // The player changed the language: texts the room wrote itself are written again in the new
    // one (the caption-keyed ones are filled by the translation tables).
    virtual void Relocalize_Func() {}
    // Closed at once because the game leaves the lobby (a battle starts): as Exit_Func, but the
    // main lobby's flag is left as the lobby's own exit set it.
    virtual void CloseNow_Func();

    void Update() override;

protected:
    // Whether the back key may close the room now (it is asked only while SceneActive).
    virtual bool BackKeyCloses() const { return false; }
    // A widget of this room by its path below the panel; a missing one is a "Bug : " line.
    SceneObject* Widget(std::string_view path) const;
    template <class T>
    T* WidgetOf(std::string_view path) const;
    // The panel's opening animation ("Open" of its animation player), from the start.
    void PlayOpen_Func();
    AnimationPlayer* anim = nullptr;
};

#include "platform/scene_object.h"

template <class T>
T* LobbyUI_Parent::WidgetOf(std::string_view path) const {
    SceneObject* o = Widget(path);
    return o ? o->GetComponent<T>() : nullptr;
}
