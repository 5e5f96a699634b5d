#include "app/room_shots.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/Player_Data.h"
#include "lobby/LobbyFigures.h"
#include "lobby/Lobby_Manager.h"
#include "lobby/PartySetting_Script.h"
#include "lobby/StorePopUp_Script.h"
#include "lobby/StoreRoom_Script.h"
#include "platform/engine.h"

namespace {

void Run(Engine& e, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) e.RunFrame(16667);
}

// A player some battles in: fourteen normal stages cleared, six unit kinds, a party of four, a
// levelled first unit and hero, foods in the pantry and wealth to spend. Written through the
// profile's own operations, so the rooms read it as they would a real save.
void PrepareProfile(Player_Data& p) {
    const int progress = 14;
    p.SetStageID_Func(BattleType::Normal, progress);
    for (std::int32_t u = 0; u < static_cast<std::int32_t>(p.playerUnitDataArr.size()); ++u)
        if (progress >= LobbyFigures::Unit(u).unlockLevel) p.UnlockUnit_Func(u);
    if (p.playerUnitDataArr.size() > 3) {
        p.SetUnitLevel_Func(p.playerUnitDataArr[0], 4, false);
        p.SetUnitFoodLevel_Func(p.playerUnitDataArr[0], 0, 3, false);
        p.SetUnitFoodLevel_Func(p.playerUnitDataArr[0], 2, 6, false);
        p.SetUnitLevel_Func(p.playerUnitDataArr[1], 3, false);
    }
    for (int s = 0; s < 4 && s < static_cast<int>(p.playerUnitDataArr.size()); ++s) p.JoinParty_Func(s, s);
    p.Hero_SetLevel_Func(3, false);
    p.AddWealth_Func(WealthType::Gold, 48000 - p.goldValue);
    p.AddWealth_Func(WealthType::Mineral, 420 - p.mineralValue);
    const int foods[] = {0, 0, 1, 1, 1, 2, 3, 9, 9, 12, 5, 10};
    for (int f : foods) p.AddFood_Func(f, 1);
    for (std::size_t k = 0; k < p.skillDataArr.size(); ++k)
        if (!p.skillDataArr[k].isUnlock && progress >= p.skillDataArr[k].unlockLevel) p.UnlockSkill_Func(static_cast<std::int32_t>(k));
    p.LevelUpSkill_Func(0, 5);
}

}  // namespace

bool IsRoomShot(const std::string& screen) {
    return screen == "party-setting" || screen == "feeding" || screen == "hero-management" || screen == "store" || screen == "gacha";
}

std::string RoomShotDataDir() {
    // A fresh save of its own: a shot never writes its demonstration profile into a player's.
    std::string tmpl = (std::filesystem::temp_directory_path() / "coopraid-shot-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return {};
    return tmpl;
}

bool StageRoomShot(Engine& e, const std::string& screen) {
    Lobby_Manager* lobby = Lobby_Manager::Instance;
    Player_Data* p = Player_Data::Instance;
    if (!lobby || !p) return false;
    PrepareProfile(*p);
    if (screen == "party-setting" || screen == "feeding") {
        lobby->Enter_Func("PartySetting");
        Run(e, 0.6f);
        if (screen == "feeding")
            if (auto* party = dynamic_cast<PartySetting_Script*>(lobby->partySettingClass)) party->OnFeeding_Func();
    } else if (screen == "hero-management") {
        lobby->Enter_Func("HeroManagement");
    } else if (screen == "store" || screen == "gacha") {
        lobby->Enter_Func("StoreRoom");
        Run(e, 0.4f);
        auto* store = dynamic_cast<StoreRoom_Script*>(lobby->storeRoomClass);
        if (!store) return false;
        store->OnTapBtn_Func(ToValue(StoreState::Box));
        if (screen == "gacha") {
            // Pays for a food box through the pop-up as a player would, then waits for every card.
            store->OnListButton_Func(0);
            if (store->popUpClass) store->popUpClass->OnPayButton_Func();
        }
    }
    Run(e, screen == "gacha" ? 1.6f : 1.0f);
    return true;
}
