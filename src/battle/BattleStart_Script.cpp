/*
 * Passes the entrance clip's named events on to the battle, the sound system and a callback, each
 * skipped when its target is missing.
 */
#include "battle/BattleStart_Script.h"

#include "battle/Battle_Manager.h"
#include "platform/animator.h"
#include "services/SoundSystem_Manager.h"

// Without a player the events count as forward, so the battle can still start; a speed of 0 does
// not.
bool BattleStart_Script::Forward() const { return !openingAni || openingAni->speed() > 0; }

void BattleStart_Script::OnAnimationEvent(std::string_view eventName) {
    if (!Forward()) return;
    if (eventName == "BattleStart_Func") BattleStart_Func();
    else if (eventName == "PlaySfx_Func") PlaySfx_Func();
    else if (eventName == "AniStart_Func") AniStart_Func();
}

void BattleStart_Script::BattleStart_Func() {
    if (Battle_Manager::Instance) Battle_Manager::Instance->HeroEnterStage_Func();
}

void BattleStart_Script::PlaySfx_Func() {
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(SoundType::SFX_btn_start1);
}

void BattleStart_Script::AniStart_Func() {
    if (lobbySortingOrder) lobbySortingOrder();
}
