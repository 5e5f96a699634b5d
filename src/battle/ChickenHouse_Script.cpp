/*
 * Turns the health share left after a hit into a spawn bonus for the battle, and the building's
 * death into its result.
 */
#include "battle/ChickenHouse_Script.h"

#include "battle/Battle_Manager.h"
#include "services/SoundSystem_Manager.h"

void ChickenHouse_Script::Damaged_Func(float damageValue) {
    if (charState == CharacterState::Die) return;
    Character_Script::Damaged_Func(damageValue);
    Battle_Manager* bm = Battle_Manager::Instance;
    if (!bm || healthPoint_Max <= 0) return;
    float r = healthPoint_Recent / healthPoint_Max;
    // Lowest band first: 60 of 200 health is 0.3, which fails here and takes the second branch. A
    // later hit inside the same band repeats its calls.
    if (r < 0.25f) {
        bm->SetMonsterSpawnBonus_Func(2);
    } else if (r < 0.5f) {
        bm->SetMonsterSpawnBonus_Func(1);
        bm->OnSpawnBossUnit_Func(0);
    } else if (r < 0.75f) {
        bm->SetMonsterSpawnBonus_Func(0);
    }
}

void ChickenHouse_Script::Die_Func(bool /*isImmediate*/) {
    isAlive = false;
    WakeRecharge();  // it ends at its next step, as it would looking every step
    charState = CharacterState::Die;
    contactCharClassList.clear();
    if (Battle_Manager::Instance) Battle_Manager::Instance->OnResult_Func(true);
    if (SoundSystem_Manager::Instance) SoundSystem_Manager::Instance->PlaySFX_Func(SoundType::SFX_baseExplosion);
}
