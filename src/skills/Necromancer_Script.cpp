/*
 * Raises zombies and reapers one at a time in a single routine that runs for the length of a use.
 * UseSkill_Func clears the counts and the two done flags, then starts the routine. Each pass picks
 * a landing point, asks the shared summoning code for the next unit and sends it up from below the
 * ground. The routine ends itself through Deactive_Func once both flags are set or the battle is
 * over.
 */
#include "skills/Necromancer_Script.h"

#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "skills/SummonSkill.h"

void Necromancer_Script::Init_Func() {
    Player_Script* hero = GetPlayer_Func();
    playerTrf = hero ? &hero->transform() : nullptr;
}

void Necromancer_Script::BattleEnterChild_Func() {
    zombieSpawnData = SkillVarAt_Func(0);
    ReaperSpawnData = SkillVarAt_Func(1);
}

void Necromancer_Script::UseSkill_Func() {
    if (!playerTrf) {
        LogBug("강령술 스킬에 영웅이 없습니다");
        return;
    }
    isZombieSpawnClear = isReaperSpawnClear = false;
    isActive = true;
    zombieNum = reaperNum = 0;
    PlayUseSfx_Func();
    StopRoutine("Necromancer_Cor");  // the counts above belong to this use now
    StartRoutine("Necromancer_Cor", Necromancer_Cor());
}

Routine Necromancer_Script::Necromancer_Cor() {
    for (;;) {
        if ((isZombieSpawnClear && isReaperSpawnClear) || SummonBattleOver_Func()) {
            Deactive_Func();
            co_return;
        }
        const Vector3 land = SummonLandingPos_Func(playerTrf->position().x, spawnPosX_Left, spawnPosX_Right);
        // Each kind carries pointers to this skill's own count and done flag, so progress outlives
        // the pass although both kinds are rebuilt every time.
        const SummonKind zombies{kZombieID, zombieSpawnData.recentValue, &zombieNum, &isZombieSpawnClear};
        const SummonKind reapers{kReaperID, ReaperSpawnData.recentValue, &reaperNum, &isReaperSpawnClear};
        Unit_Script* unit = SummonNextUnit_Func(zombies, reapers);
        if (unit) {
            Transform& t = unit->transform();
            // With spawnPosY 3 and a landing height of 0 the unit starts at -3 and rises straight
            // up, since x stays the same.
            t.SetPosition({land.x, land.y - spawnPosY, 0});
            SceneObject* object = unit->gameObject();
            const std::uint32_t life = object->generation();
            DOMove(t, land, riseTime).OnComplete([unit, object, life] {
                // A unit cleared away mid-rise must not arrive in its next life.
                if (object->generation() == life && object->activeInHierarchy()) unit->OnLanding_Func();
            });
            effectData_Spawn.SetEffectPos(land);
            // A riseTime of 1 s delays the effect by 0.5 s.
            effectData_Spawn.SetActiveDelayTime_Func(riseTime * 0.5f);
            effectData_Spawn.ActiveEffect_Func();
        }
        // The wait also follows a pass that brought no unit, so the loop always yields.
        co_await WaitSeconds(Random::RangeFloat(spawnInterval_Min, spawnInterval_Max));
    }
}

void Necromancer_Script::Deactive_Func() {
    isActive = false;
    isZombieSpawnClear = isReaperSpawnClear = false;
    zombieNum = reaperNum = 0;
}

void Necromancer_Script::RemapReferences(const CloneMap& map) {
    map.Remap(playerTrf);
    effectData_Spawn.RemapReferences(map);
}
