// A shell: the pooled object a character fires at its hit frame, or the hero drops at its feet.
// It either explodes once, striking every opposing character its volume reaches in one fixed
// step, or (attack timing Contact) flies until it comes within 1 unit of an opposing character
// and strikes that one. It never computes damage: each target goes back to the shooter's area
// hit (Character_Script::OnAttackPlural_Func).
//
// Lives are kept apart: the pool retires a returned shell (its flight tween dies without
// completing, its routines stop) and bumps its generation, which the shooter's flight
// completion checks before acting.
#pragma once
#include <vector>

#include "characters/CharEffectData.h"
#include "characters/Character_Script.h"
#include "data/Enums.h"
#include "platform/behaviour.h"
#include "platform/routine.h"

class SpriteRenderer;
class TriggerVolume;

class Shell_Script : public Cloneable<Shell_Script> {
public:
    Character_Script* charClass = nullptr;  // the shooter
    GroupType groupType = GroupType::None;  // the shooter's side, copied at Init
    TriggerVolume* sphereCol = nullptr;     // never tagged "Character"
    SpriteRenderer* thisRend = nullptr;     // the shell's picture, or none
    bool isContactAttackTiming = false;     // copied from the shooter
    std::vector<CharacterRef> contactCharClassList;  // touched during a contact flight
    CharEffectData effectData_ContactTarget;
    CharEffectData effectData_ArriveTarget;
    CharEffectData effectData_Deactive;
    std::vector<SoundType> sfxArr_Fire;
    std::vector<SoundType> sfxArr_Bomb;

    // A contact shell strikes what comes closer than this to its ground point.
    static constexpr float kContactDistance = 1;

    void Init_Func(Character_Script* _charClass, int _sortingOrder);
    void OnAttack_Func();
    void Deactive_Func();

    Routine OnAttackByContact_Cor();
    Routine OnAttack_Cor();

    void OnTriggerEnter(TriggerVolume* other) override;
    void RemapReferences(const CloneMap& map) override;
};
