// One egg of the bombardment, drawn from the object pool for each drop. It spins its picture (its
// first child) while it falls; on landing its volume opens for one fixed step and the enemies that
// touched it go to the skill with the egg's position. Then the blast shows, the camera shakes, the
// sound plays and the egg goes back to the pool, so a long raid reuses a handful of eggs.
#pragma once
#include <vector>

#include "characters/CharEffectData.h"
#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class Character_Script;
class MassiveBombard_Script;
class TriggerVolume;

class MassiveBombardCol_Script : public Cloneable<MassiveBombardCol_Script> {
public:
    MassiveBombard_Script* massiveBombardClass = nullptr;  // the skill of the current drop
    TriggerVolume* sphereCol = nullptr;  // authored; never tagged "Character"
    std::vector<Character_Script*> charClassList;
    float rotateSpeed = 0;               // degrees per fixed step
    bool isActive = false;
    CharEffectData effectData_Bomb;
    std::vector<SoundType> sfxArr_Bomb;

    static constexpr float kShake = 0.1f;

    void Init_Func(MassiveBombard_Script* _massiveBombardClass);
    void Active_Func();
    void Bomb_Func();
    void Deactive_Func();
    Routine Rotate_Cor();
    Routine Bomb_Cor();

    void OnTriggerEnter(TriggerVolume* other) override;
    void RemapReferences(const CloneMap& map) override;
};
