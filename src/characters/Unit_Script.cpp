/*
 * Carries a unit from its catalogue record through one battle life. SetData_Func copies the record
 * and finds the image, Init_Func prepares a life on a given side, and SetDataByPlayerUnit_Func
 * replaces the figures with those of another record or unit. SetMutant_Func and SetMidBoss_Func
 * multiply whatever figures and tint are there, so they have to come after both, or their work is
 * overwritten. Walking is a routine that runs as long as charState stays Move, and death reports
 * to the spawn point before the character core takes over.
 */
#include "characters/Unit_Script.h"

#include "characters/BattleLinks.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/trigger.h"


namespace {

// Gives null when the child or its renderer is absent, so callers test the result and a unit
// without an image still works.
SpriteRenderer* FindImage(SceneObject* self) {
    SceneObject* image = self->Find("Pivot/Image");
    return image ? image->GetComponent<SpriteRenderer>() : nullptr;
}

}  // namespace

void Unit_Script::SetData_Func(const Unit_Data& d) {
    unitID = d.unitId;
    charNameArr = d.charNameArr;
    charDescArr = d.charDescArr;
    figures() = d.Figures();
    // Has to follow the figures assignment, which brings the maximum that the current health is
    // filled from.
    healthPoint_Recent = healthPoint_Max;
    init_healthPoint = d.init_healthPoint;
    init_attackValue = d.init_attackValue;
    init_criticalPercent = d.init_criticalPercent;
    init_spawnInterval = d.init_spawnInterval;
    init_spawnNum_Limit = d.init_spawnNum_Limit;
    groupType = d.groupType;
    WakeAttackCheck();  // figures and side: what its check reads
    unitSprite.assign(d.unitSprite.data(), d.unitSprite.size());
    imagePivotAxisY = d.imagePivotAxisY;
    shadowSize = d.shadowSize;

    unitRend = FindImage(gameObject());
    if (unitRend) {
        unitRend->sprite = unitSprite;
        unitRendPos_Init = unitRend->transform().localPosition();
        if (groupType == GroupType::Enemy) unitRend->flipX = true;
    }
    // Fills only an empty card picture, so one that was set beforehand is kept.
    if (cardSprite.empty()) cardSprite = unitSprite;
}

// The core's Init_Func runs first because the depth, bar colour and direction below read
// groupType, and the side passed in reaches the unit only through that call.
void Unit_Script::Init_Func(GroupType _groupType, bool _isLobbyPrint) {
    Character_Script::Init_Func(_groupType);
    if (!unitRend) unitRend = FindImage(gameObject());
    if (unitRend) {
        unitRend->sprite = unitSprite;
        // A new life starts untinted: a mutant mark or a flinch tint cut short by death
        // must not carry over to the next user of this pooled copy.
        unitRend->color = Color::White();
    }

    // The shadow is ordered 10 below the image so that it is drawn behind it: a depth base of 1000
    // gives 1200 for the shadow and 1210 for the image and the health bar. Houses and heroes keep
    // the image and shadow order they already have, yet their bar is still placed here.
    const int depth = DepthBase();
    if (!isHouse && !IsHero()) {
        if (unitRend) unitRend->sortingOrder = depth + 210;
        if (shadowRend) shadowRend->sortingOrder = depth + 200;
    }
    if (hpRend) {
        hpRend->sortingOrder = depth + 210;
        if (groupType == GroupType::Ally) hpRend->color = {0, 0, 1, 1};
    }

    // A side that is neither ally nor enemy gets a zero direction, so its walk routine runs
    // without changing its position.
    moveDir = groupType == GroupType::Ally    ? Vector3{1, 0, 0}
              : groupType == GroupType::Enemy ? Vector3{-1, 0, 0}
                                              : Vector3{0, 0, 0};

    if (_isLobbyPrint) OnPrintLobby_Func();
}

// Divides the catalogue's attack rate by the unit's present one: 2 in the record and 1 on the unit
// gives 2, a clip at double speed. The side picks the catalogue and unitID is the index into it.
// With no database, another side or an id out of range, the speed stays as it was.
void Unit_Script::SetAniSpeedByCatalogue() {
    // A shortened rate plays the attack clip proportionally faster.
    const DataBase_Manager* db = DataBase_Manager::Instance;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // rates before the division.
    if (!db || !(attackRate_Max > 0)) return;
    const std::vector<Unit_Data>* records = groupType == GroupType::Ally    ? &db->unitDataArr()
                                            : groupType == GroupType::Enemy ? &db->monsterDataArr()
                                                                            : nullptr;
    if (!records || unitID < 0 || unitID >= static_cast<std::int32_t>(records->size())) return;
    attackRate_AniSpeed = (*records)[static_cast<std::size_t>(unitID)].attackRate / attackRate_Max;
}

void Unit_Script::SetDataByPlayerUnit_Func(const CharacterFigures& f) {
    figures() = f;
    WakeAttackCheck();  // the reach may differ
    // The new figures may carry another maximum, and a copy taken from a wounded unit must still
    // start at full health.
    healthPoint_Recent = healthPoint_Max;
    SetAniSpeedByCatalogue();
}

// The factors apply to the present values, so a second call compounds them. Attack turns an attack
// of 10 into 20 and a rate of 1 into 0.5; Health turns 100 of 100 health into 400 of 400, scaling
// both numbers so that the filled share stays the same. Other kinds are only recorded in
// mutantType.
void Unit_Script::SetMutant_Func(MutantType _mutantType) {
    mutantType = _mutantType;
    switch (_mutantType) {
    case MutantType::Attack:
        attackValue *= 2;
        attackRate_Max *= 0.5f;
        attackRate_AniSpeed *= 0.5f;
        if (unitRend) unitRend->color = {1, 0.5f, 0.5f, 1};
        break;
    case MutantType::Health:
        healthPoint_Max *= 4;
        healthPoint_Recent *= 4;
        if (unitRend) unitRend->color = {0.5f, 0.5f, 1, 1};
        break;
    default: break;
    }
}

// Stacks with a mutation: 100 health becomes 400 as a Health mutant and then 2000 here. The size
// also multiplies the present scale, so two calls in a row would give 2.56 times, not 1.6.
void Unit_Script::SetMidBoss_Func() {
    attackValue *= 3;
    healthPoint_Max *= 5;
    healthPoint_Recent *= 5;
    attackRate_Max *= 0.5f;
    attackRate_AniSpeed *= 0.5f;
    transform().SetLocalScale(transform().localScale() * 1.6f);
}

void Unit_Script::Move_Func() {
    if (charState == CharacterState::Move || !isAlive) return;
    SetAnimSpeed(1);
    // A walk interrupted during its opening wait could wake to find the state back at Move and go
    // on beside the new one, advancing the unit twice per step. Stopping the old routine first
    // keeps a single walk.
    StopRoutine("Move_Cor");
    StartRoutine("Move_Cor", Move_Cor());
    ShowUnitSprite();
}

Routine Unit_Script::Move_Cor() {
    SetAnimBool("OnContact", false);
    charState = CharacterState::Move;
    WakeAttackCheck();
    co_await WaitSeconds(0.2f);  // no advance while the walk starts
    // Any other code ends the walk just by changing charState, which is tested again after each
    // fixed step. A moveSpeed of 5 advances the unit by 0.05 per step.
    while (charState == CharacterState::Move) {
        transform().SetPosition(transform().position() + moveDir * (moveSpeed * 0.01f));
        co_await NextFixedStep();
    }
}

// The spawn point is told while spawnClass still names it and before the core's death handling
// runs. Clearing the pointer afterwards makes a second call skip the report, so one life is
// counted once.
void Unit_Script::Die_Func(bool _isImmediate) {
    if (sphereCol) sphereCol->SetEnabled(false);
    if (spawnClass) spawnClass->UnitDie_Func(this);
    spawnClass = nullptr;  // told once; the next life gets its own
    Character_Script::Die_Func(_isImmediate);
}

void Unit_Script::RemapReferences(const CloneMap& map) {
    Character_Script::RemapReferences(map);
    spawnClass = nullptr;  // a copy belongs to no spawn point until one draws it
}
