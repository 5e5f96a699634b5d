// One allied unit and one monster placed facing each other walk into reach and fight to the
// death on the real game's templates, animators and triggers. The strikes are read off the
// health of both sides frame by frame.
#include <gtest/gtest.h>

#include <cmath>

#include "characters/kill_counter.h"
#include "characters/arena.h"

namespace {

struct Strike {
    float time;
    bool onMonster;
    float damage;
    friend bool operator==(const Strike&, const Strike&) = default;
};

struct Outcome {
    std::vector<Strike> log;
    bool allyWon = false;
    bool loserInPool = false;
    bool survivorAlive = false;
    float survivorHealth = 0;
    int kills = 0;
    float allyAttack = 0, allyBonus = 0, allyRate = 0, allyMax = 0;
    float monsterAttack = 0, monsterBonus = 0, monsterRate = 0, monsterMax = 0;
};

Outcome Fight(int unitId, int monsterId) {
    Outcome out;
    TempDir dir;
    GameFixture game(dir);
    EXPECT_TRUE(game.built());
    KillCounter counter;
    SceneObject* field = game.engine().scene().Create("Field");
    Unit_Script* ally = DrawCharacter(field, false, unitId, {10, 0.4f, 0});
    Unit_Script* monster = DrawCharacter(field, true, monsterId, {16, 0.5f, 0});
    ally->OnLanding_Func();
    monster->OnLanding_Func();
    out.allyAttack = ally->attackValue;
    out.allyBonus = ally->criticalBonus;
    out.allyRate = ally->attackRate_Max;
    out.allyMax = ally->healthPoint_Max;
    out.monsterAttack = monster->attackValue;
    out.monsterBonus = monster->criticalBonus;
    out.monsterRate = monster->attackRate_Max;
    out.monsterMax = monster->healthPoint_Max;

    float allyHp = ally->healthPoint_Recent, monsterHp = monster->healthPoint_Recent;
    for (int frame = 0; frame < 60 * 120 && ally->isAlive && monster->isAlive; ++frame) {
        game.engine().RunFrame(16667);
        const float t = Time::time();
        if (monster->healthPoint_Recent != monsterHp) {
            out.log.push_back({t, true, monsterHp - monster->healthPoint_Recent});
            monsterHp = monster->healthPoint_Recent;
        }
        if (ally->healthPoint_Recent != allyHp) {
            out.log.push_back({t, false, allyHp - ally->healthPoint_Recent});
            allyHp = ally->healthPoint_Recent;
        }
    }
    out.allyWon = ally->isAlive && !monster->isAlive;
    Unit_Script* loser = out.allyWon ? monster : ally;
    Unit_Script* survivor = out.allyWon ? ally : monster;
    const ObjectPool* p = ObjectPool_Manager::Instance->FindPool(loser->gameObject()->name());
    out.loserInPool = p && !loser->gameObject()->activeSelf() && p->unusedList.contains(loser->gameObject());
    // The survivor walks on once its last clip has played out.
    game.engine().RunSeconds(1.5f);
    out.survivorAlive = survivor->isAlive && survivor->charState == CharacterState::Move;
    out.survivorHealth = survivor->healthPoint_Recent;
    out.kills = counter.kills;
    return out;
}

TEST(Fight, AUnitAndAMonsterFightUntilOneDiesWithStrikesMatchingTheirFigures) {
    const Outcome o = Fight(0, 0);
    ASSERT_FALSE(o.log.empty());

    float onMonster = 0, onAlly = 0, lastOnMonster = -1, lastOnAlly = -1;
    int monsterStrikes = 0, allyStrikes = 0;
    for (const Strike& s : o.log) {
        const float attack = s.onMonster ? o.allyAttack : o.monsterAttack;
        const float bonus = s.onMonster ? o.allyBonus : o.monsterBonus;
        EXPECT_TRUE(s.damage == attack || s.damage == attack * bonus) << s.time << ": " << s.damage;
        float& last = s.onMonster ? lastOnMonster : lastOnAlly;
        const float rate = s.onMonster ? o.allyRate : o.monsterRate;
        // Between two strikes of one attacker lies at least a full recharge.
        if (last >= 0) {
            EXPECT_GE(s.time - last, rate) << s.time;
        }
        last = s.time;
        (s.onMonster ? onMonster : onAlly) += s.damage;
        ++(s.onMonster ? monsterStrikes : allyStrikes);
    }
    EXPECT_GT(monsterStrikes, 1);
    EXPECT_GT(allyStrikes, 0);

    // The loser took at least its health, and was still alive before the last strike.
    const float loserMax = o.allyWon ? o.monsterMax : o.allyMax;
    const float taken = o.allyWon ? onMonster : onAlly;
    EXPECT_GE(taken, loserMax);
    float lastStrike = 0;
    for (const Strike& s : o.log)
        if (s.onMonster == o.allyWon) lastStrike = s.damage;
    EXPECT_LT(taken - lastStrike, loserMax);

    EXPECT_TRUE(o.loserInPool);
    EXPECT_TRUE(o.survivorAlive);
    EXPECT_FLOAT_EQ(o.survivorHealth, (o.allyWon ? o.allyMax : o.monsterMax) - (o.allyWon ? onAlly : onMonster));
    EXPECT_EQ(o.kills, o.allyWon ? 1 : 0);

    // The same start gives the same fight, strike for strike.
    const Outcome again = Fight(0, 0);
    EXPECT_EQ(again.log, o.log);
}

}  // namespace
