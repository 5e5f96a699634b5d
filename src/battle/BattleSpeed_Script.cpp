/*
 * Keeps the chosen battle speed and sets the device's framesPerShown from it on every update: the
 * chosen value in the Start and Play states, 1 in the others. Start loads the choice; the button
 * changes and stores it.
 */
#include "battle/BattleSpeed_Script.h"

#include "battle/Battle_Manager.h"
#include "data/ProfileKeys.h"
#include "data/SaveSystem_Manager.h"
#include "platform/engine.h"
#include "platform/time.h"
#include "platform/ui.h"

void BattleSpeed_Script::Start() {
    SaveSystem_Manager* save = SaveSystem_Manager::Instance;
    // A value the button never writes is bounded and repaired like any stored figure.
    speed_ = save && save->store && save->store->HasKey(kBattleSpeedKey)
                 ? save->LoadCheckedInt_Func(kBattleSpeedKey, 1, kSpeeds, 1)
                 : 1;
    Show();
}

void BattleSpeed_Script::Update() {
    const Battle_Manager* bm = Battle_Manager::Instance;
    bool fast = bm && (bm->battleState() == BattleState::Start || bm->battleState() == BattleState::Play);
    Engine::Current().device().framesPerShown = fast ? speed_ : 1;
}

void BattleSpeed_Script::OnDisable() {
    // Update no longer runs once this is disabled, so the factor must be put back here.
    if (Engine::HasCurrent()) Engine::Current().device().framesPerShown = 1;
}

void BattleSpeed_Script::OnButton_Func() {
    // Cycles through the speeds: 1 % 2 + 1 = 2, then 2 % 2 + 1 = 1.
    speed_ = speed_ % kSpeeds + 1;
    if (SaveSystem_Manager* save = SaveSystem_Manager::Instance; save && save->store)
        if (!save->profileReplaced) save->store->SetInt(kBattleSpeedKey, speed_);
    Show();
    Update();  // from this frame on, not the next
}

void BattleSpeed_Script::Show() {
    if (label) label->text = speed_ == 1 ? "\xC3\x97" "1" : "\xC3\x97" "2";
}
