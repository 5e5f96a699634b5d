#include "scene/LobbyBuilder.h"

#include "core/Vintrel_Library.h"
#include "data/Enums.h"
#include "data/PlayerWealth_Script.h"
#include "data/Player_Data.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/FeedingRoom_Script.h"
#include "lobby/HeroManagement_Script.h"
#include "lobby/MainLobby_Script.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/StoreRoom_Script.h"
#include "lobby/QuestRoom_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "scene/ScreenBuilder.h"

namespace {

constexpr const char* kRoomScreens[Lobby_Manager::kRooms] = {
    "MainLobby", "StageSelect", "HeroManagement", "PartySetting", "StoreRoom", "QuestRoom", "TrophyRoom", "FeedingRoom"};

// The room behaviour of each built room; rooms of a later day stay bare panels.
LobbyUI_Parent* AttachRoom(SceneObject* panel, LobbyState state) {
    switch (state) {
    case LobbyState::MainLobby: return panel->AddComponent<MainLobby_Script>();
    case LobbyState::StageSelect: return panel->AddComponent<StageSelect_Script>();
    case LobbyState::QuestRoom: return panel->AddComponent<QuestRoom_Script>();
    case LobbyState::TrophyRoom: return panel->AddComponent<TrophyRoom_Script>();
    case LobbyState::HeroManagement: return panel->AddComponent<HeroManagement_Script>();
    case LobbyState::PartySetting: return panel->AddComponent<PartySetting_Script>();
    case LobbyState::StoreRoom: return panel->AddComponent<StoreRoom_Script>();
    case LobbyState::FeedingRoom: return panel->AddComponent<FeedingRoom_Script>();
    default: panel->SetActive(false); return nullptr;
    }
}

}  // namespace

const char* const* LobbyScreenNames() { return kRoomScreens; }

bool BuildLobby(SceneObject* managers, SceneObject* canvas, const std::string& contentDir, const ScreenRules& rules,
                const AnimatorLibrary& animators, Player_Data* profile, LobbyParts& out, std::string& error) {
    SceneObject* group = canvas->CreateChild("MenuGroup");
    RectTransform* gr = group->AddComponent<RectTransform>();
    gr->anchorMin = {0, 0};
    gr->anchorMax = {1, 1};
    gr->sizeDelta = {0, 0};
    auto panelClips = animators.Clips("Panels");
    // The rooms' own clips ("Display" of the party room, "FeedingRoom") beside the panels' "Open".
    for (auto& [name, clip] : animators.Clips("Rooms")) panelClips.emplace(name, clip);
    for (int i = 0; i < Lobby_Manager::kRooms; ++i) {
        SceneObject* panel = BuildScreen(group, contentDir, kRoomScreens[i], rules, error);
        if (!panel) return false;
        if (AttachRoom(panel, static_cast<LobbyState>(i)) && !panelClips.empty())
            panel->AddComponent<AnimationPlayer>()->clips = panelClips;
    }

    SceneObject* wealth = BuildScreen(group, contentDir, "Wealth", rules, error);
    if (!wealth) return false;
    PlayerWealth_Script* w = wealth->AddComponent<PlayerWealth_Script>();
    if (SceneObject* g = wealth->Find("Gold/Text")) w->goldText = g->GetComponent<Text>();
    if (SceneObject* m = wealth->Find("Mineral/Text")) w->mineralText = m->GetComponent<Text>();
    w->lobbyParent = group;
    w->battleParent = group->GetChild(0);
    if (profile) profile->playerWealthClass = w;

    Lobby_Manager* lobby = managers->CreateChild("Lobby_Manager")->AddComponent<Lobby_Manager>();
    lobby->menuGroupTrf = group;
    // The rooms' shared buttons: room buttons pass a room's name, close buttons their own room.
    BindAction(group, "Enter", [lobby](std::string_view room) { lobby->Enter_Func(room); });
    BindAction(group, "Exit", [lobby](std::string_view room) {
        lobby->Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
    });
    out = {lobby, group, wealth};
    return true;
}
