/*
 * Drops two kinds of units around the hero at random intervals until both counts are met or the
 * battle is over. UseSkill_Func resets the counters and starts GreatRaid_Cor, which asks for one
 * unit per round, tweens it to the ground and lets SpawnUnitRotate_Cor turn it meanwhile. The
 * counters and clear flags are members because the summon helper gets pointers to them, so they
 * have to be reset before the routine starts.
 */
#include "skills/GreatRaid_Script.h"

#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "skills/SummonSkill.h"

void GreatRaid_Script::Init_Func() {
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void GreatRaid_Script::BattleEnterChild_Func() {
    RaptorSpawnData = SkillVarAt_Func(0);
    fullMetalSpawnData = SkillVarAt_Func(1);
}

void GreatRaid_Script::UseSkill_Func() {
    if (!playerTrf) {
        LogBug("대습격 스킬에 영웅이 없습니다");
        return;
    }
    isRaptorSpawnClear = isFullMetalSpawnClear = false;
    isActive = true;
    raptorNum = fullMetalNum = 0;
    PlayUseSfx_Func();
    StopRoutine("GreatRaid_Cor");  // the counts above belong to this use now
    StartRoutine("GreatRaid_Cor", GreatRaid_Cor());
}

Routine GreatRaid_Script::GreatRaid_Cor() {
    for (;;) {
        // The end is tested before each drop, so the skill stays active for one more interval
        // after the last unit.
        if ((isRaptorSpawnClear && isFullMetalSpawnClear) || SummonBattleOver_Func()) {
            Deactive_Func();
            co_return;
        }
        // The hero's position is read anew each round, so the drops follow a moving hero.
        const Vector3 land = SummonLandingPos_Func(playerTrf->position().x, spawnPosX_Left, spawnPosX_Right);
        const SummonKind raptors{kRaptorID, RaptorSpawnData.recentValue, &raptorNum, &isRaptorSpawnClear};
        const SummonKind fullMetals{kFullMetalID, fullMetalSpawnData.recentValue, &fullMetalNum,
                                    &isFullMetalSpawnClear};
        // A round that yields no unit still waits its interval and then tries again.
        Unit_Script* unit = SummonNextUnit_Func(raptors, fullMetals);
        if (unit) {
            Transform& t = unit->transform();
            StartRoutine(SpawnUnitRotate_Cor(&t, fallingTime));
            t.SetPosition({land.x, land.y + spawnPosY, 0});
            SceneObject* object = unit->gameObject();
            const std::uint32_t life = object->generation();
            // With land (10, 0), spawnPosY 8 and fallingPosX 2, the unit falls from (10, 8) to
            // (12, 0).
            DOMove(t, {land.x + fallingPosX, land.y, 0}, fallingTime).OnComplete([unit, object, life] {
                // A unit cleared away mid-fall must not land in its next life.
                if (object->generation() == life && object->activeInHierarchy()) unit->OnLanding_Func();
            });
            effectData_Spawn.SetEffectPos({land.x + fallingPosX, land.y, 0});
            effectData_Spawn.SetActiveDelayTime_Func(fallingTime * 0.5f);
            effectData_Spawn.ActiveEffect_Func();
        }
        co_await WaitSeconds(Random::RangeFloat(spawnInterval_Min, spawnInterval_Max));
    }
}

Routine GreatRaid_Script::SpawnUnitRotate_Cor(Transform* _trf, float _time) {
    SceneObject* object = _trf->gameObject();
    const std::uint32_t life = object->generation();
    // The full turn takes the first 80 % of the fall, so the unit is upright before it lands. A
    // fall of 1 s gives a limit of 0.8 s and 450 degrees per second, or 9 degrees per 0.02 step. A
    // zero time gives rate 0 instead of a division by zero.
    const float limit = 0.8f * _time;
    const float rate = limit > 0 ? 360.f / limit : 0.f;
    for (float e = 0; e <= limit; e += 0.02f) {
        if (object->generation() != life) co_return;
        _trf->SetLocalEulerAngles({0, 0, rate * e});
        co_await NextFixedStep();
    }
    // Stepping may stop just short of 360 degrees, so the angle is set to exactly zero, unless the
    // object has begun another life.
    if (object->generation() == life) _trf->SetLocalEulerAngles({});
}

void GreatRaid_Script::Deactive_Func() {
    isActive = false;
    isRaptorSpawnClear = isFullMetalSpawnClear = false;
    raptorNum = fullMetalNum = 0;
}

void GreatRaid_Script::RemapReferences(const CloneMap& map) {
    map.Remap(playerTrf);
    effectData_Spawn.RemapReferences(map);
}
