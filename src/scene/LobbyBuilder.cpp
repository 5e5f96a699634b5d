/*
 * Puts the lobby together from authored JSON and wires its pieces to one another. The world scene
 * comes first, then the room panels, the wealth display, the lobby manager, the opening, the pause
 * panel and the settings panel. Later steps lean on earlier ones: the main lobby is fetched as the
 * first child of the room group, and the settings callbacks need the pause panel. The pieces talk
 * through raw pointers and lambdas that capture them, so the objects must outlive those callbacks.
 */
#include "scene/LobbyBuilder.h"

#include "battle/BattleStartDirection_Script.h"
#include "battle/BattleStart_Script.h"
#include "battle/Battle_Manager.h"
#include "battle/Cage_Script.h"
#include "battle/Pause_Script.h"
#include "core/Vintrel_Library.h"
#include "data/JsonReader.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/sprite_renderer.h"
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
#include "lobby/Settings_Script.h"
#include "lobby/Statistics_Script.h"
#include "lobby/StageSelect_Script.h"
#include "lobby/TrophyRoom_Script.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "platform/ui_actions.h"
#include "scene/ScreenBuilder.h"

namespace {

// The position in this list is the LobbyState value: BuildLobby casts its loop index to pick the
// behaviour, so a name out of place would get another room's script. MainLobby has to stay at
// index 0, where BuildLobby looks for it.
constexpr const char* kRoomScreens[Lobby_Manager::kRooms] = {
    "MainLobby", "StageSelect", "HeroManagement", "PartySetting", "StoreRoom", "QuestRoom", "TrophyRoom", "FeedingRoom",
    "Statistics"};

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
    case LobbyState::Statistics: return panel->AddComponent<Statistics_Script>();
    // Null also tells BuildLobby to give this panel no AnimationPlayer.
    default: panel->SetActive(false); return nullptr;
    }
}

// One part of the lobby scene and its children; false once the reader has failed.
bool BuildPart(JsonObjectReader o, SceneObject* parent, const AnimatorLibrary& animators, SceneObject*& made) {
    SceneObject* obj = parent->CreateChild(o.String("name"));
    made = obj;
    Vector2 at = o.OptVec2("at", {0, 0});
    obj->transform().SetLocalPosition({at.x, at.y, 0});
    if (o.Has("sprite")) {
        SpriteRenderer* r = obj->AddComponent<SpriteRenderer>();
        r->sprite = o.String("sprite");
        r->size = o.Vec2("size");
        r->sortingOrder = o.OptInt("sortingOrder", 0);
    }
    if (o.Has("clips")) {
        std::string lib = o.String("clips");
        auto clips = animators.Clips(lib);
        // An unknown library is a load error rather than a part that silently never moves;
        // BuildLobbyScene then destroys the whole tree.
        if (clips.empty()) o.reader().Fail(o.Join("clips"), "no clips named \"" + lib + "\" in content/animators");
        obj->AddComponent<AnimationPlayer>()->clips = std::move(clips);
    }
    JsonArrayReader children = o.OptArray("children");
    // The recursive result can be ignored because parent and child share one reader: a failure
    // below makes ok() false here, which ends the loop.
    for (std::size_t i = 0; i < children.size() && o.reader().ok(); ++i) {
        SceneObject* child = nullptr;
        BuildPart(children.Object(i), obj, animators, child);
    }
    o.Finish();
    return o.reader().ok();
}

SceneObject* BuildLobbyScene(const std::string& contentDir, const AnimatorLibrary& animators, std::string& error) {
    JsonReader r(contentDir + "/data/lobby_scene.json");
    nlohmann::json doc;
    if (!r.Parse(doc)) {
        error = r.error();
        return nullptr;
    }
    // Made only after the file has parsed, so the early return above has nothing to destroy. A
    // failure from here on takes the root and its parts down with it.
    SceneObject* root = Engine::Current().scene().Create("LobbyScene");
    JsonObjectReader top(r, &doc, "");
    JsonArrayReader parts = top.Array("parts");
    for (std::size_t i = 0; i < parts.size() && r.ok(); ++i) {
        SceneObject* made = nullptr;
        BuildPart(parts.Object(i), root, animators, made);
    }
    top.Finish();
    // BuildLobby and the cage loop below use these three without a null check, so a missing one
    // has to be a load error. The ok() test skips the check once something else has failed.
    for (const char* need : {"Entrance", "Party", "CageGrid"})
        if (r.ok() && !root->FindChild(need)) r.Fail("parts", std::string("the lobby scene needs a part named ") + need);
    if (!r.ok()) {
        error = r.error();
        root->Destroy();
        return nullptr;
    }
    for (int c = 0; c < root->FindChild("CageGrid")->childCount(); ++c)
        root->FindChild("CageGrid")->GetChild(c)->AddComponent<Cage_Script>();
    return root;
}

}  // namespace

// The list has no end marker; a caller stops after Lobby_Manager::kRooms entries.
const char* const* LobbyScreenNames() { return kRoomScreens; }

bool BuildLobby(SceneObject* managers, SceneObject* canvas, const std::string& contentDir, const ScreenRules& rules,
                const AnimatorLibrary& animators, Player_Data* profile, Battle_Manager* battle, LobbyParts& out,
                std::string& error) {
    SceneObject* world = BuildLobbyScene(contentDir, animators, error);
    if (!world) return false;
    SceneObject* group = canvas->CreateChild("MenuGroup");
    RectTransform* gr = group->AddComponent<RectTransform>();
    gr->anchorMin = {0, 0};
    gr->anchorMax = {1, 1};
    gr->sizeDelta = {0, 0};
    // A copy that the loop below extends. emplace leaves an existing key alone, so when both
    // libraries hold a clip of the same name, the one from Panels stays.
    auto panelClips = animators.Clips("Panels");
    // The rooms' own clips ("Display" of the party room, "FeedingRoom") beside the panels' "Open".
    for (auto& [name, clip] : animators.Clips("Rooms")) panelClips.emplace(name, clip);
    for (int i = 0; i < Lobby_Manager::kRooms; ++i) {
        SceneObject* panel = BuildScreen(group, contentDir, kRoomScreens[i], rules, error);
        if (!panel) return false;
        // AttachRoom must stay on the left of the &&: it adds the behaviour as a side effect, and
        // behind an empty clip set it would not run at all.
        if (AttachRoom(panel, static_cast<LobbyState>(i)) && !panelClips.empty())
            panel->AddComponent<AnimationPlayer>()->clips = panelClips;
    }

    // Comes after the rooms so that child 0 of the group is still the main lobby, which
    // battleParent and the lookup further down rely on.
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
    // Exit_Func takes the enum, so a close button's argument has to spell a LobbyState name;
    // Enter_Func is handed the text unchanged.
    BindAction(group, "Exit", [lobby](std::string_view room) {
        lobby->Exit_Func(Vintrel_Library::ToEnum<LobbyState>(room));
    });

    MainLobby_Script* mainLobby = group->GetChild(0)->GetComponent<MainLobby_Script>();
    SceneObject* party = world->FindChild("Party");
    for (int i = 0; i < 5 && mainLobby; ++i) mainLobby->partyMemberTrfArr[static_cast<std::size_t>(i)] = party->FindChild("Stand_" + std::to_string(i));

    // The opening: the entrance's clip raises its events on BattleStart_Script.
    SceneObject* entrance = world->FindChild("Entrance");
    BattleStartDirection_Script* direction = managers->CreateChild("BattleStartDirection")->AddComponent<BattleStartDirection_Script>();
    direction->cageGridGroupTrf = world->FindChild("CageGrid");
    direction->entranceAni = entrance->GetComponent<AnimationPlayer>();
    direction->partyAni = party->GetComponent<AnimationPlayer>();
    BattleStart_Script* start = entrance->AddComponent<BattleStart_Script>();
    // The direction and the start script share one player, so entranceAni has to be set before
    // this line copies it.
    start->openingAni = direction->entranceAni;
    if (mainLobby) start->lobbySortingOrder = [mainLobby] { mainLobby->SetSortingOrder_Func(); };

    // The pause panel covers the battle screen; the battle manager sets it up with itself.
    SceneObject* pausePanel = BuildScreen(canvas, contentDir, "Pause", rules, error);
    if (!pausePanel) return false;
    Pause_Script* pause = pausePanel->AddComponent<Pause_Script>();
    if (battle) {
        battle->pauseClass = pause;
        if (mainLobby) battle->hideLobbyParty = [mainLobby] { mainLobby->HidePartyMember_Func(); };
    }

    SceneObject* settingsPanel = BuildScreen(canvas, contentDir, "Settings", rules, error);
    if (!settingsPanel) return false;
    Settings_Script* settings = settingsPanel->AddComponent<Settings_Script>();
    settings->Init_Func();
    // Bound under the room group only. The pause panel hangs from the canvas instead, so it gets
    // its own openSettings callback.
    BindAction(group, "Settings", [settings] { settings->Open_Func(); });
    pause->openSettings = [settings] { settings->Open_Func(); };
    pause->settingsHoldBackKey = [settings] { return settings->HoldsBackKey(); };
    settings->onClosed = [pause] { pause->ShowSwitches_Func(); };
    // The values follow the field order of LobbyParts. group, wealth and world have the same type,
    // so swapping them would still compile. This is the only write to out, so a false return
    // leaves the caller's copy as it was.
    out = {lobby, group, wealth, world, direction, pause, settings};
    return true;
}
