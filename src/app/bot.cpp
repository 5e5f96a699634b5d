/*
 * Drives the hero without a person: it walks or stops by what is in reach, and can launch a battle
 * from the lobby. The pilot's Update deals with the start first and then steers whenever a battle
 * manager exists. Skill presses are not part of Update; whoever wants them calls PressReadySkills
 * separately.
 */
#include "app/bot.h"

#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "lobby/Lobby_Manager.h"
#include "platform/scene_object.h"
#include "platform/ui.h"
#include "skills/SkillBtn_Script.h"
#include "skills/SkillSystem_Manager.h"
#include "skills/Skill_Parent.h"

void SteerHero(Battle_Manager& bm) {
    Player_Script* hero = bm.playerClass;
    if (!hero || !hero->isAlive || bm.battleState() != BattleState::Play) return;
    if (hero->GetCollideCheck_Func(-1))
        bm.OnMoveOver_Func();
    else
        bm.OnMoveRight_Func();
}

void PressReadySkills(std::map<std::int32_t, int>& uses) {
    SkillSystem_Manager* skills = SkillSystem_Manager::Instance;
    if (!skills) return;
    for (SkillBtn_Script* b : skills->skillBtnClassArr) {
        if (!b || !b->isSkillOn) continue;
        if (Button* button = b->gameObject()->GetComponent<Button>()) button->Click();
        // The button was ready before the click, so finding it off now means the skill fired.
        if (!b->isSkillOn && b->playerSkillClassArr) ++uses[b->playerSkillClassArr->skillID];
    }
}

void BotPilot_Script::Update() {
    Game_Manager* gm = Game_Manager::Instance;
    bool inLobby = gm && gm->gameState == GameState::Lobby;
    // Rearms the pilot, so the next block can start another battle in this same update; without
    // repeat it starts only one.
    if (repeat && started_ && inLobby) started_ = false;
    if (!started_ && startType != BattleType::None && inLobby) {
        bool loadingShown = gm->loadingBtn && gm->loadingBtn->gameObject()->activeSelf();
        // Leaves started_ unset, so the check is made again at each update until the loading
        // screen is gone.
        if (loadingShown && waitForTap) return;
        started_ = true;
        if (loadingShown) gm->loadingBtn->Click();  // past the press-to-start screen
        // The lobby folds away as it does when a player leaves it from stage select.
        if (Lobby_Manager::Instance) Lobby_Manager::Instance->Exit_Func(LobbyState::MainLobby);
        // startStage counts from 1 and the call from 0, so stage 5 passes 4; repeat always passes
        // -1.
        gm->BattleEnter_Func(startType, startStage > 0 && !repeat ? startStage - 1 : -1);
    }
    if (steer && Battle_Manager::Instance) SteerHero(*Battle_Manager::Instance);
}
