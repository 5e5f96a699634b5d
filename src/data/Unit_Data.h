// The level-1 figures of a unit or monster kind and of the hero, as the catalogue builds them from
// the authored templates. Unit_Data is copied at every spawn, so it holds only numbers and views
// into the catalogue's own storage (texts, sprite names): copying it never allocates.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "data/CharacterFigures.h"
#include "data/Enums.h"
#include "data/Texts.h"
#include "platform/math.h"

// The figures a unit or hero record shares with a fighter, paired field by field: the one place
// the two sets of names meet. `op(recordField, figuresField)` copies one way or the other.
template <class Record, class Figures, class Op>
void EachSharedFigure(Record& r, Figures& f, Op op) {
    op(r.healthPoint, f.healthPoint_Max);
    op(r.attackValue, f.attackValue);
    op(r.attackRate, f.attackRate_Max);
    op(r.attackRange, f.attackRange);
    op(r.moveSpeed, f.moveSpeed);
    op(r.criticalPercent, f.criticalPercent);
    op(r.criticalBonus, f.criticalBonus);
    op(r.shootType, f.shootType);
    op(r.shootSpeed, f.shootTime);
    op(r.shootHeight, f.shootHeight);
    op(r.attackType, f.attackType);
}

struct Unit_Data {
    std::int32_t unitId = -1;        // position in the unit or monster template array
    TextsRef charNameArr;            // name, per language
    TextsRef charDescArr;            // description, per language
    float init_healthPoint = 0;      // health the stage scaling of monsters starts from
    float init_attackValue = 0;      // attack the stage scaling starts from
    float init_criticalPercent = 0;  // critical chance before any bonus
    float init_spawnInterval = 0;    // spawn interval before any bonus
    float init_spawnNum_Limit = 0;   // spawn limit before any bonus
    float healthPoint = 0;           // maximum health at level 1
    float attackValue = 0;           // attack at level 1
    float attackRate = 0;            // seconds between strikes
    float attackRange = 0;           // reach along x
    float moveSpeed = 0;             // walking speed (a unit advances half of it per second)
    float criticalPercent = 0;       // critical chance, percent
    float criticalBonus = 0;         // damage multiplier of a critical strike
    ShootType shootType = ShootType::None;
    float shootSpeed = 0;            // projectile flight time, seconds
    float shootHeight = 0;           // projectile arc height
    AttackType attackType = AttackType::None;
    std::int32_t spawnNum = 0;       // units produced per spawn
    float spawnInterval = 0;         // seconds between spawns
    std::int32_t spawnNum_Limit = 0; // most units of this kind alive at once
    GroupType groupType = GroupType::None;
    std::string_view unitSprite;     // body picture (sprite name)
    float imagePivotAxisY = 0;       // vertical offset of the picture
    Vector2 shadowSize;              // scale of the shadow
    std::string_view cardSprite;     // picture on the unit card
    Vector2 cardPortraitPos;         // picture offset on the card
    float cardImageSize = 1;         // picture scale on the card

    // The record's figures under the fighters' names, and back.
    CharacterFigures Figures() const {
        CharacterFigures f;
        EachSharedFigure(*this, f, [](const auto& from, auto& to) { to = from; });
        f.spawnNum = spawnNum;
        f.spawnInterval = spawnInterval;
        f.spawnNum_Limit = spawnNum_Limit;
        return f;
    }
    void SetFigures(const CharacterFigures& f) {
        EachSharedFigure(*this, f, [](auto& to, const auto& from) { to = from; });
        spawnNum = f.spawnNum;
        spawnInterval = f.spawnInterval;
        spawnNum_Limit = f.spawnNum_Limit;
    }
};

struct Hero_Data {
    std::int32_t unitId = 999;       // the hero's id everywhere in the game
    std::string unitName;            // name in the language chosen at start-up
    std::string unitDesc;            // description in that language
    float healthPoint = 0;           // maximum health at level 1
    float attackValue = 0;           // attack at level 1
    float attackRate = 0;            // seconds between strikes
    float attackRange = 0;           // reach along x
    float moveSpeed = 0;             // walking speed, world units per second
    float criticalPercent = 0;       // critical chance, percent
    float criticalBonus = 0;         // damage multiplier of a critical strike
    ShootType shootType = ShootType::None;
    float shootSpeed = 0;            // projectile flight time, seconds
    float shootHeight = 0;           // projectile arc height
    AttackType attackType = AttackType::None;
    GroupType groupType = GroupType::Ally;

    // As Unit_Data's: the hero has no spawn figures.
    CharacterFigures Figures() const {
        CharacterFigures f;
        EachSharedFigure(*this, f, [](const auto& from, auto& to) { to = from; });
        return f;
    }
    void SetFigures(const CharacterFigures& f) {
        EachSharedFigure(*this, f, [](auto& to, const auto& from) { to = from; });
    }
};
