/*
 * Gives the summon skills their next unit and its landing place. The counters and clear flags stay
 * with the caller and are changed through the pointers in SummonKind, so both pointers must be set
 * for each kind.
 */
#include "skills/SummonSkill.h"

#include "battle/Battle_Manager.h"
#include "characters/Unit_Script.h"
#include "platform/random.h"

Unit_Script* SummonNextUnit_Func(SummonKind _kind0, SummonKind _kind1) {
    SummonKind* kinds[2] = {&_kind0, &_kind1};
    int kind = *_kind0.isClear ? 1 : Random::RangeInt(0, 2);
    while (!(*_kind0.isClear && *_kind1.isClear)) {
        SummonKind& k = *kinds[kind];
        if (!*k.isClear) {
            *k.num += 1;
            // The count has already gone up, even if no unit comes. With a count of 2.5 the third
            // unit is the one that clears the kind, and it is still returned.
            Battle_Manager* bm = Battle_Manager::Instance;
            Unit_Script* unit = bm ? bm->OnSpawnAllyUnit_Func(k.unitID) : nullptr;
            if (!unit || static_cast<float>(*k.num) >= k.count) *k.isClear = true;
            if (unit) return unit;
        }
        kind = 1 - kind;
    }
    return nullptr;
}

Vector3 SummonLandingPos_Func(float _heroX, float _spreadLeft, float _spreadRight) {
    const float dx = Random::RangeFloat(-_spreadLeft, _spreadRight);
    const Battle_Manager* bm = Battle_Manager::Instance;
    // spawnPosY_Min is a distance below zero: 2 and 3 give heights from -2 to 3. Without a battle
    // manager the height is 0.
    const float dy = Random::RangeFloat(bm ? -bm->spawnPosY_Min : 0.f, bm ? bm->spawnPosY_Max : 0.f);
    return {_heroX + dx, dy, 0};
}

bool SummonBattleOver_Func() {
    const Battle_Manager* bm = Battle_Manager::Instance;
    return bm && bm->battleState() == BattleState::Result;
}
