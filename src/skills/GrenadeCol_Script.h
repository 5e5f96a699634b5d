// The grenade's collector, on the thrown grenade itself. While shown it spins; when the throw
// lands its volume opens for exactly one fixed step, and the enemies that touched it go to the
// skill, which judges the blast radius. Then the blast shows, sounds, shakes the camera and the
// grenade is hidden until the next throw.
#pragma once
#include <vector>

#include "characters/CharEffectData.h"
#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class Character_Script;
class Grenade_Script;
class TriggerVolume;

class GrenadeCol_Script : public Cloneable<GrenadeCol_Script> {
public:
    Grenade_Script* grenadeClass = nullptr;
    TriggerVolume* sphereCol = nullptr;  // authored; never tagged "Character"
    std::vector<Character_Script*> charClassList;
    float rotateSpeed = 0;               // degrees per fixed step
    bool isActive = false;
    CharEffectData effectData_Bomb;      // shown where the grenade went off
    std::vector<SoundType> sfxArr_Bomb;

    static constexpr float kShake = 0.3f;

    void Init_Func(Grenade_Script* _grenadeClass);
    void Active_Func();
    void Bomb_Func();
    void Deactive_Func();
    Routine Rotate_Cor();
    Routine Bomb_Cor();

    void OnTriggerEnter(TriggerVolume* other) override;
    void RemapReferences(const CloneMap& map) override;
};
