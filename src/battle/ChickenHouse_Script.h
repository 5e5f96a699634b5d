// The enemy building: a character whose hits release waves as its health falls through 75, 50 and
// 25 %, and whose death wins the battle.
#pragma once
#include "characters/Character_Script.h"

class ChickenHouse_Script : public Cloneable<ChickenHouse_Script, Character_Script> {
public:
    ChickenHouse_Script() { isHouse = true; }
    void Damaged_Func(float damageValue) override;
    void Die_Func(bool isImmediate) override;
};
