/*
 * Turns one kind's record into living units for a battle. Init_Func ties the spawn point to a
 * kind, an activation rewrites unitData for the stage, and units are then drawn from
 * ObjectPool_Manager by unitObjName and given those figures. A timer routine spawns ordinary
 * groups, while Battle_Manager can also ask for single units. A spawn adds to spawnUnitList and
 * spawnActiveUnitCount together and UnitDie_Func takes both back, which lets the timer go on below
 * spawnNumLimit. Init_Func must come first, then an activation, then spawning.
 */
#include "battle/BattleSpawn_Script.h"

#include <algorithm>
#include <cmath>

#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/tween.h"

namespace {

// The record of a kind as its sample now stands (upgrades included).
Unit_Data RecordOfSample(const Unit_Data& catalogue, const Unit_Script& s) {
    Unit_Data d = catalogue;
    d.SetFigures(s.figures());
    return d;
}

}  // namespace

void BattleSpawn_Script::Init_Func(Battle_Manager* battleManager, GroupType groupType, std::int32_t id,
                                   Unit_Script* sample) {
    // Must run before any activation. An id outside the table leaves unitData as it was, and the
    // sample's object name becomes the key for the pool.
    battleManagerClass = battleManager;
    spawnGroupType = groupType;
    spawnID = id;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const auto& records = groupType == GroupType::Ally ? db.unitDataArr() : db.monsterDataArr();
    if (id >= 0 && id < static_cast<std::int32_t>(records.size()))
        unitData = sample ? RecordOfSample(records[static_cast<std::size_t>(id)], *sample) : records[static_cast<std::size_t>(id)];
    spawnNumLimit = unitData.spawnNum_Limit;
    if (sample) unitObjName = sample->gameObject()->name();
}

// ---- Activation ----

void BattleSpawn_Script::ActivateCommon(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary) {
    battleType = type;
    battleID = stage;
    // HeroEnterStage_Func stops all routines before it activates, so no CheckBonus_Cor still
    // waiting can subtract its bonus from this fresh 1.
    spawnTimerBonus = 1;
    isDrinkHpOn = isDrinkHp;
    isActive = !isTemporary;
}

float BattleSpawn_Script::MonsterBracketStep(std::int32_t s) {
    // Added to the growth per stage in FormFigures. Upper bounds are inclusive: stage 50 still
    // gives 0, stage 51 gives 0.01.
    if (s <= 50) return 0;
    if (s <= 100) return 0.01f;
    if (s <= 150) return 0.02f;
    if (s <= 200) return 0.03f;
    if (s <= 250) return 0.05f;
    if (s <= 300) return 0.06f;
    if (s <= 350) return 0.08f;
    if (s <= 400) return 0.09f;
    return 0.1f;
}

float BattleSpawn_Script::MidBossBracketStep(std::int32_t s) {
    if (s <= 100) return 0;
    if (s <= 150) return 0.01f;
    if (s <= 200) return 0.02f;
    if (s <= 300) return 0.04f;
    if (s <= 350) return 0.06f;
    if (s <= 400) return 0.08f;
    return 0.1f;
}

float BattleSpawn_Script::BossBracketStep(std::int32_t s) {
    // Only the first bound is inclusive: stage 50 gives 0, stages 51 to 99 give 0.04, and stage
    // 100 already gives 0.08.
    if (s <= 50) return 0;
    if (s < 100) return 0.04f;
    if (s < 150) return 0.08f;
    if (s < 200) return 0.12f;
    if (s < 250) return 0.16f;
    if (s < 300) return 0.2f;
    if (s < 350) return 0.28f;
    if (s < 400) return 0.36f;
    return 0.48f;
}

// The kind's figures for this battle, formed here alone. Allies take their upgraded sample as it
// stands; monsters grow from their authored level-1 figures by stage, with the bracket of the role
// the kind was activated in, and every monster of the battle, whatever its role, is weakened by
// the failed attempts and the monster trophies.
void BattleSpawn_Script::FormFigures(SpawnRole role) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    if (spawnGroupType != GroupType::Enemy) {
        const Unit_Script* sample = db.GetUnitClass_Func(spawnID);
        if (!sample) return;
        // Every figure the profile rebuilt comes along; health and attack as whole numbers.
        unitData.SetFigures(sample->figures());
        unitData.healthPoint = std::trunc(unitData.healthPoint);
        unitData.attackValue = std::trunc(unitData.attackValue);
        spawnNumLimit = unitData.spawnNum_Limit;
        return;
    }
    const float step = role == SpawnRole::MidBoss ? MidBossBracketStep(battleID)
                       : role == SpawnRole::Boss  ? BossBracketStep(battleID)
                                                  : MonsterBracketStep(battleID);
    const float k = role != SpawnRole::Boss && battleType == BattleType::Special ? 1.5f : 1.f;
    float hpPer = db.enemyMonsterHP_LevelPerBonus + step;
    float atkPer = db.enemyMonsterAttack_LevelPerBonus + step;
    // Stage 1 gives n = 0 and so the authored figures. Growth starts from the init_ values each
    // time, so activating again does not compound. In a normal battle at stage 101, with a bonus
    // of 0.1 per level, an ordinary monster's step is 0.02 and its health 1 + 100 * 0.12 = 13
    // times the authored figure.
    float n = static_cast<float>(battleID - 1);
    unitData.healthPoint = (1 + k * n * hpPer) * unitData.init_healthPoint;
    unitData.attackValue = (1 + k * n * atkPer) * unitData.init_attackValue;
    // The save and the profile are part of the checked start-up wiring: a missing one must not
    // quietly leave the cuts out.
    const int f = SaveSystem_Manager::Instance->LoadDataStageFailCount();
    // Two percent off per failed attempt. GameOver_Func stops raising the count at 5, where the
    // factor is 0.9.
    if (f >= 1) {
        unitData.healthPoint -= unitData.healthPoint * static_cast<float>(f) * 0.02f;
        unitData.attackValue -= unitData.attackValue * static_cast<float>(f) * 0.02f;
    }
    const Player_Data& p = *Player_Data::Instance;
    // The trophy factor is formed in double precision, then narrowed.
    const float h = static_cast<float>(p.GetCalcTrophyEffect_Func(TrophyType::HealthPoint_Monster, true) * 0.01);
    const float a = static_cast<float>(p.GetCalcTrophyEffect_Func(TrophyType::AttackValue_Monster, true) * 0.01);
    // The cuts multiply rather than add: with five failures and a trophy effect of 10, health ends
    // at 0.9 * 0.9 = 0.81 of its grown value.
    unitData.healthPoint -= unitData.healthPoint * h;
    unitData.attackValue -= unitData.attackValue * a;
}

void BattleSpawn_Script::ActiveSpawn_Func(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary) {
    // Figures are formed before the timer starts, because the routine reads spawnInterval at its
    // outset. A temporary activation forms the figures only and leaves isActive false.
    ActivateCommon(type, stage, isDrinkHp, isTemporary);
    FormFigures(SpawnRole::Normal);
    if (!isTemporary) StartRoutine("CheckSpawnTimer_Cor", CheckSpawnTimer_Cor());
}

void BattleSpawn_Script::ActiveSpawn_MidBossFunc(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary) {
    ActivateCommon(type, stage, isDrinkHp, isTemporary);
    FormFigures(SpawnRole::MidBoss);
}

void BattleSpawn_Script::ActiveSpawn_BossFunc(BattleType type, std::int32_t stage, bool isDrinkHp, bool isTemporary) {
    ActivateCommon(type, stage, isDrinkHp, isTemporary);
    FormFigures(SpawnRole::Boss);
}

// ---- Timer ----

Routine BattleSpawn_Script::CheckSpawnTimer_Cor() {
    float c = 0;
    // Monsters start with a full interval on the clock, so their first group is due at once;
    // allies wait out a whole interval unless a flag in isTestSpawnAlly is set.
    if (spawnGroupType == GroupType::Enemy) {
        c = unitData.spawnInterval;
    } else {
        for (bool on : battleManagerClass->isTestSpawnAlly)
            if (on) c = unitData.spawnInterval;
    }
    if (!isActive) co_return;
    for (;;) {
        // At the limit the clock stands still but keeps its value, so a group already due comes
        // out soon after a place falls free.
        if (spawnActiveUnitCount >= spawnNumLimit) {
            co_await WaitSeconds(0.2f);
            continue;
        }
        if (c >= unitData.spawnInterval) {
            c -= unitData.spawnInterval;
            co_await SpawnGroup_Cor();
        } else {
            // Each tick of 0.2 seconds adds 0.2 times the bonus factor: at factor 6 a tick is
            // worth 1.2 seconds, and an interval of 12 seconds passes in about 2.
            c += spawnTimerBonus * 0.2f;
            co_await WaitSeconds(0.2f);
        }
        if (!isActive) co_return;
    }
}

Routine BattleSpawn_Script::SpawnGroup_Cor() {
    for (int i = 0; i < unitData.spawnNum; ++i) {
        if (spawnGroupType == GroupType::Enemy)
            OnSpawningEnemy_Func();
        else
            OnSpawningAlly_Func(true);
        // The limit is tested after each unit, so a group of 5 with 2 places left ends after 2.
        if (spawnActiveUnitCount >= spawnNumLimit) break;
        co_await WaitSeconds(battleManagerClass->spawnDelay);
    }
    // Yields a frame even when spawnNum is 0. The loop in CheckSpawnTimer_Cor relies on this: with
    // an interval of 0 it would otherwise spin without returning control.
    co_await NextFrame();
}

void BattleSpawn_Script::SetTimerBonus_Func(std::int32_t bonus, float seconds) {
    StartRoutine("CheckBonus_Cor", CheckBonus_Cor(bonus, seconds));
}

Routine BattleSpawn_Script::CheckBonus_Cor(std::int32_t bonus, float seconds) {
    // The same amount is added and later removed. A bonus of 20 for 5 seconds lifts the factor
    // from 1 to 21, worth about 105 seconds of interval.
    spawnTimerBonus += static_cast<float>(bonus);
    co_await WaitSeconds(seconds);
    spawnTimerBonus -= static_cast<float>(bonus);
}

// ---- Spawning ----

Unit_Script* BattleSpawn_Script::OnSpawningAlly_Func(bool isDefaultDirection) {
    SceneObject* o = ObjectPool_Manager::Instance->Get_Func(unitObjName);
    if (!o) return nullptr;
    o->SetParent(battleManagerClass->spawnTrf_Ally);
    o->transform().SetLocalScale({1, 1, 1});
    o->transform().SetLocalEulerAngles({});
    Unit_Script* unit = o->GetComponent<Unit_Script>();
    unit->Init_Func(spawnGroupType, false);
    unit->SetDataByPlayerUnit_Func(unitData);
    if (isDrinkHpOn) unit->SetDrinkBonus_Func(DrinkType::Health, true);
    unit->spawnClass = this;
    unit->moveSpeed *= Random::RangeFloat(0.95f, 1.05f);
    spawnUnitList.push_back(unit);
    ++spawnActiveUnitCount;
    // Without the default direction the unit is neither placed nor landed here; that is left to
    // the caller, as for OnSpawnAllyUnit_Func in Battle_Manager.
    if (isDefaultDirection) OnSpawnAllyDirection_Func(unit);
    return unit;
}

void BattleSpawn_Script::OnSpawnAllyDirection_Func(Unit_Script* unit) {
    const Battle_Manager& bm = *battleManagerClass;
    float rx = Random::RangeFloat(-bm.spawnPosX_Range, bm.spawnPosX_Range);
    float ry = Random::RangeFloat(bm.spawnPosY_Min, bm.spawnPosY_Max);
    float j = Random::RangeFloat(bm.spawnJumpPower_Min, bm.spawnJumpPower_Max);
    float t = j * bm.jumpTime_Relative;
    Transform& tr = unit->transform();
    // The jump starts 2 above the spawn point, and the -2 in the target takes that back: the unit
    // lands at spawn y + ry - 2.7, and 3 to the left, give or take rx.
    Vector3 start{bm.spawnPos_Ally.x, bm.spawnPos_Ally.y + 2, bm.spawnPos_Ally.z};
    tr.SetPosition(start);
    std::uint32_t life = unit->gameObject()->generation();
    // Two words of capture: the call stays inside the tween, with no heap block per spawn.
    DOMove(tr, {start.x + rx - 3, start.y + ry - 2.7f - 2, 0}, t).OnComplete([unit, life] {
        // A unit that died and went back to the pool mid-jump must not land in its next life.
        SceneObject* object = unit->gameObject();
        if (object->generation() == life && object->activeInHierarchy()) unit->OnLanding_Func();
    });
    StartRoutine(SpawnUnitRotate_Cor(unit, life, t));
    tr.SetLocalScale({0, 0, 0});
    DOScale(tr, 1.f, t);
}

Routine BattleSpawn_Script::SpawnUnitRotate_Cor(Unit_Script* unit, std::uint32_t life, float time) {
    // Two full turns fit in the first 80 percent of the jump: for a time of 1 second the limit is
    // 0.8 and the rate 900, so c = 0.4 stands at 360 degrees.
    float limit = 0.8f * time;
    float rate = 720.f / limit;
    SceneObject* object = unit->gameObject();
    for (float c = 0; c <= limit; c += 0.02f) {
        if (object->generation() != life) co_return;
        unit->transform().SetLocalEulerAngles({0, 0, rate * c});
        co_await NextFixedStep();
    }
    if (object->generation() == life) unit->transform().SetLocalEulerAngles({});
}

MutantType BattleSpawn_Script::RollMutant(std::int32_t stage) {
    if (stage <= 20) return MutantType::None;
    // Every fifth stage doubles the odds: rolls 0 to 3 pass at stage 25, only 0 and 1 at stage 26.
    int threshold = stage % 5 == 0 ? 4 : 2;
    if (Random::RangeInt(0, 100) >= threshold) return MutantType::None;
    return static_cast<MutantType>(Random::RangeInt(0, 2));
}

Unit_Script* BattleSpawn_Script::DrawMonster(MutantType mutant) {
    SceneObject* o = ObjectPool_Manager::Instance->Get_Func(unitObjName);
    if (!o) return nullptr;
    o->SetParent(battleManagerClass->spawnTrf_Enemy);
    o->transform().SetLocalScale({-1, 1, 1});  // faces left
    o->transform().SetLocalEulerAngles({});
    Unit_Script* unit = o->GetComponent<Unit_Script>();
    unit->Init_Func(spawnGroupType, false);
    unit->SetDataByPlayerUnit_Func(unitData);
    unit->SetMutant_Func(mutant);  // also clears the mark of an earlier life
    unit->spawnClass = this;
    unit->moveSpeed *= Random::RangeFloat(0.95f, 1.05f);
    return unit;
}

void BattleSpawn_Script::OnSpawningEnemy_Func() {
    MutantType mutant = RollMutant(battleID);
    Unit_Script* unit = DrawMonster(mutant);
    if (!unit) return;
    const Battle_Manager& bm = *battleManagerClass;
    float rx = Random::RangeFloat(-bm.spawnPosX_Range, bm.spawnPosX_Range);
    float ry = Random::RangeFloat(bm.spawnPosY_Min, bm.spawnPosY_Max);
    unit->transform().SetPosition({bm.spawnPos_Enemy.x + rx + 1, bm.spawnPos_Enemy.y + ry - 0.6f, 0});
    spawnUnitList.push_back(unit);
    ++spawnActiveUnitCount;
    unit->OnLanding_Func();
}

void BattleSpawn_Script::OnSpawningEnemy_MidBossFunc() {
    Unit_Script* unit = DrawMonster(MutantType::None);
    if (!unit) return;
    // Mid-bosses skip the limit check but still raise the count, so one alive takes a place from
    // the timer's groups.
    unit->SetMidBoss_Func();
    const Battle_Manager& bm = *battleManagerClass;
    float rx = Random::RangeFloat(-bm.spawnPosX_Range, bm.spawnPosX_Range);
    float offset = Random::RangeFloat(-bm.spawnPosY_Min, bm.spawnPosY_Max);
    unit->transform().SetPosition({bm.spawnPos_Enemy.x + rx + 1, bm.spawnPos_Enemy.y + offset - 0.3f, 0});
    spawnUnitList.push_back(unit);
    ++spawnActiveUnitCount;
    unit->OnLanding_Func();
}

void BattleSpawn_Script::OnSpawningEnemy_BossFunc() {
    Unit_Script* unit = DrawMonster(MutantType::None);
    if (!unit) return;
    const Battle_Manager& bm = *battleManagerClass;
    unit->transform().SetPosition({bm.spawnPos_Enemy.x, bm.spawnPos_Enemy.y, 0});
    spawnUnitList.push_back(unit);
    ++spawnActiveUnitCount;
    unit->OnLanding_Func();
}

// ---- Death, stop, clean-up ----

void BattleSpawn_Script::UnitDie_Func(Unit_Script* unit) {
    auto it = std::find(spawnUnitList.begin(), spawnUnitList.end(), unit);
    if (it == spawnUnitList.end()) return;
    spawnUnitList.erase(it);
    // KillUnitAll_Func zeroes the count while units are still listed; the floor keeps a death in
    // that time from making it negative.
    spawnActiveUnitCount = std::max(0, spawnActiveUnitCount - 1);
}

void BattleSpawn_Script::StopUnit_Func() { StartRoutine("StopUnit_Cor", StopUnit_Cor()); }

Routine BattleSpawn_Script::StopUnit_Cor() {
    for (std::size_t i = 0; i < spawnUnitList.size(); ++i) {
        spawnUnitList[i]->moveSpeed = 0;
        co_await NextFrame();
    }
}

void BattleSpawn_Script::KillUnitAll_Func(bool isImmediate) {
    spawnActiveUnitCount = 0;
    StartRoutine("KillUnitAll_Cor", KillUnitAll_Cor(isImmediate));
}

Routine BattleSpawn_Script::KillUnitAll_Cor(bool isImmediate) {
    while (!spawnUnitList.empty()) {
        Unit_Script* unit = spawnUnitList.front();
        // Removed before it dies, so a UnitDie_Func call from the death finds nothing and cannot
        // disturb this loop. Units added meanwhile are killed as well.
        spawnUnitList.erase(spawnUnitList.begin());
        unit->Die_Func(isImmediate);
        co_await NextFrame();
    }
}

void BattleSpawn_Script::DeactiveSpawn_Func() {
    // Ends only the timer. OnResult_Func depends on this: the kill and stop routines it has just
    // started must run on.
    isActive = false;
    StopRoutine("CheckSpawnTimer_Cor");
}

void BattleSpawn_Script::Stop_CorFunc() {
    isActive = false;
    StopAllRoutines();
}
