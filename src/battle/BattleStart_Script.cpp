#include "battle/BattleStart_Script.h"

#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "platform/scene_object.h"
#include "services/SoundSystem_Manager.h"

void BattleStart_Script::BattleStart_Func() {
    if (Battle_Manager::Instance) Battle_Manager::Instance->HeroEnterStage_Func();
}

void BattleStart_Script::PlaySfx_Func() {
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(SoundType::SFX_btn_start1);
}

void BattleStart_Script::PlayOpening_Func() {
    // The opening walks the hero in from the left edge of the field.
    if (Battle_Manager* bm = Battle_Manager::Instance; bm && bm->playerClass)
        bm->playerClass->transform().SetPosition({3, 0, 0});
    PlaySfx_Func();
    CancelInvoke("BattleStart_Func");
    Invoke("BattleStart_Func", openingTime, [this] { BattleStart_Func(); });
}
