// The walking fighter of both sides: every unit kind and every monster kind. The side is given
// at Init and decides the walking direction, the health-bar colour and the side rules of the
// character core. On top of the core a unit loads its figures from a catalogue record, walks,
// can be a mutant or a mid-boss, and tells the spawn point that made it when it dies.
#pragma once
#include <cstdint>
#include <string>

#include "characters/Character_Script.h"
#include "data/Unit_Data.h"
#include "data/Enums.h"
#include "platform/math.h"

class Spawner_Parent;

class Unit_Script : public Cloneable<Unit_Script, Character_Script> {
public:
    MutantType mutantType = MutantType::None;
    MonsterType monsterType = MonsterType::None;
    Vector3 moveDir{};
    Spawner_Parent* spawnClass = nullptr;  // the spawn point that made this copy
    std::int32_t unlockLevel = 1;
    // spawnNum, spawnInterval and spawnNum_Limit are among the CharacterFigures.
    std::string cardSprite;
    Vector2 cardPortraitPos{};
    float cardImageSize = 1;
    Vector2 feedImagePos{};
    float feedImageSize = 1;
    std::int32_t NeedCommonFood1 = 0, NeedCommonFood2 = 0, NeedRareFood = 0, NeedLegendFood = 0;

    Unit_Script() { walkGoesOn_ = true; }

    void SetData_Func(const Unit_Data& _unitData);
    void Init_Func(GroupType _groupType, bool _isLobbyPrint);
    // A battle appearance: every figure of the kind's prepared record (a spawn point's), or of
    // another unit, in one assignment; the attack clip then follows the rate.
    void SetDataByPlayerUnit_Func(const Unit_Data& _unitData) { SetDataByPlayerUnit_Func(_unitData.Figures()); }
    void SetDataByPlayerUnit_Func(const Unit_Script& _unitClass) { SetDataByPlayerUnit_Func(_unitClass.figures()); }
    void SetDataByPlayerUnit_Func(const CharacterFigures& _figures);
    void SetMutant_Func(MutantType _mutantType);
    void SetMidBoss_Func();
    void SetSpawner_Func(Spawner_Parent* _spawnClass) { spawnClass = _spawnClass; }

    void Move_Func() override;
    void Die_Func(bool _isImmediate) override;
    Routine Move_Cor();

    void RemapReferences(const CloneMap& map) override;

private:
    void SetAniSpeedByCatalogue();
};
