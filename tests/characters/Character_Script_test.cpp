// The character core on real unit and monster kinds: target choice, the attack cycle, damage
// and death back into the pool, knock-back, stun and flinches.
#include <gtest/gtest.h>

#include <utility>

#include "battle/BattleSpawn_Script.h"
#include "characters/Shell_Script.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "characters/arena.h"

namespace {

constexpr bool kMonster = true;
constexpr bool kUnit = false;
constexpr int kRaptor = 0;      // unit 0: melee
constexpr int kMagicBoy = 5;    // unit 5: projectile, area, strikes on arrival
constexpr int kNugget = 0;      // monster 0: melee, reacts to hits
constexpr int kFryerGolem = 9;  // monster 9: never flinches

using Chars = Arena;

TEST_F(Chars, TargetIsTheNearestInFrontWithinReachAndMovesToTheFront) {
    struct Case {
        const char* what;
        bool chooserIsMonster;
        std::vector<float> xs;       // contacts, in list order (the chooser stands at x = 10)
        std::vector<bool> alive;
        float checkValue;
        int chosen;                  // index into xs, or -1
        std::size_t listAfter;
    } cases[] = {
        {"nearest in front", kUnit, {13, 11.5f, 12}, {true, true, true}, 5, 1, 3},
        {"behind an ally is skipped", kUnit, {9.5f, 12}, {true, true}, 5, 1, 2},
        {"ties keep the earlier", kUnit, {11, 9, 11}, {true, true, true}, 5, 0, 3},
        {"own x counts as in front (ally)", kUnit, {10, 11}, {true, true}, 5, 0, 2},
        {"own x counts as in front (enemy)", kMonster, {10, 9}, {true, true}, 5, 0, 2},
        {"behind a monster is skipped", kMonster, {10.5f, 8}, {true, true}, 5, 1, 2},
        {"out of reach", kUnit, {13}, {true}, 2, -1, 1},
        {"exactly at reach", kUnit, {12}, {true}, 2, 0, 1},
        {"the dead are purged", kUnit, {10.5f, 11, 12}, {false, false, true}, 5, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit_Script* me = Draw(c.chooserIsMonster, kNugget, {10, 0, 0});
        std::vector<Unit_Script*> others;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            Unit_Script* o = Draw(!c.chooserIsMonster, kRaptor, {c.xs[i], 0.3f, 0});
            o->isAlive = c.alive[i];
            others.push_back(o);
            me->contactCharClassList.push_back(o);
        }
        Character_Script* got = me->GetCollideCharClass_Func(c.checkValue);
        if (c.chosen < 0) {
            EXPECT_EQ(got, nullptr);
        } else {
            EXPECT_EQ(got, others[static_cast<std::size_t>(c.chosen)]);
            EXPECT_EQ(me->contactCharClassList.front(), got);
        }
        EXPECT_EQ(me->contactCharClassList.size(), c.listAfter);
        EXPECT_EQ(me->GetCollideCheck_Func(c.checkValue), c.chosen >= 0);
        for (Unit_Script* o : others) pool.Free_Func(o->gameObject());
        pool.Free_Func(me->gameObject());
    }
}

TEST_F(Chars, OpponentsInTouchJoinTheContactListAndLeaveItWhenTheyDie) {
    Unit_Script* ally = Land(kUnit, kRaptor, {10, 0, 0});
    Unit_Script* friendUnit = Land(kUnit, kRaptor, {10.5f, 0, 0});
    Unit_Script* monster = Land(kMonster, kNugget, {11, 0, 0});
    Frames(3);
    ASSERT_EQ(ally->contactCharClassList.size(), 1u);
    EXPECT_EQ(ally->contactCharClassList[0].Get(), monster);
    EXPECT_EQ(monster->contactCharClassList.size(), 2u);
    monster->Die_Func(true);
    EXPECT_TRUE(ally->contactCharClassList.empty());
    EXPECT_TRUE(friendUnit->contactCharClassList.empty());
}

// The recharge adds attackRate_AddValue per fixed step while attackRate_Max > attackRate_Recent,
// then arms the next strike.
int StepsToArm(float rateMax, float add) {
    float recent = 0;
    int steps = 1;
    for (; rateMax > recent; ++steps) recent += add;
    return steps;
}

TEST_F(Chars, TheFirstStrikeIsArmedAndTheRechargeRunsInFixedSteps) {
    Unit_Script* u = Land(kUnit, kRaptor, {10, 0, 0});
    ASSERT_NE(u->animator, nullptr);
    ASSERT_NE(u->animator->controller, nullptr);
    EXPECT_TRUE(u->animator->GetBool("AttackReady"));

    auto stepsUntilArmed = [&] {
        int steps = 0;
        while (!u->animator->GetBool("AttackReady") && steps < 1000) {
            engine().RunFrame(20000);  // exactly one fixed step
            ++steps;
        }
        return steps;
    };
    u->AniEvent_OnAttack_Func();  // a strike with nobody in reach still uses the charge
    EXPECT_FALSE(u->animator->GetBool("AttackReady"));
    EXPECT_EQ(stepsUntilArmed(), StepsToArm(u->attackRate_Max, 0.02f));

    // Out of control the recharge stands still; control back means a full recharge.
    u->AniEvent_OnAttack_Func();
    for (int i = 0; i < 10; ++i) engine().RunFrame(20000);
    u->Stun_Func();
    for (int i = 0; i < 200; ++i) engine().RunFrame(20000);
    EXPECT_FALSE(u->animator->GetBool("AttackReady"));
    EXPECT_EQ(u->attackRate_Recent, 0.f);
    u->RestoreControl_Func();
    EXPECT_EQ(stepsUntilArmed(), StepsToArm(u->attackRate_Max, 0.02f));

    // Haste speeds up both the recharge and the attack clip.
    u->SetAttackSpeed_Func(2);
    u->AniEvent_OnAttack_Func();
    EXPECT_EQ(stepsUntilArmed(), StepsToArm(u->attackRate_Max, 0.04f));
    EXPECT_EQ(u->attackRate_AniSpeed, 2.f);

    // Haste that starts or ends halfway: the steps so far count at the old rate, the rest at the
    // new one, step by step as the rule reads.
    for (const auto& [before, after] : {std::pair{1.f, 3.f}, std::pair{3.f, 1.f}}) {
        SCOPED_TRACE(before);
        u->SetAttackSpeed_Func(before);
        u->AniEvent_OnAttack_Func();
        float recent = 0;
        int expected = 0;
        for (int i = 0; i < 7; ++i, ++expected) recent += 0.02f * before;
        engine().RunFrames(7, 20000);
        u->SetAttackSpeed_Func(after);
        for (; u->attackRate_Max > recent; ++expected) recent += 0.02f * after;
        EXPECT_EQ(stepsUntilArmed() + 7, expected + 1);
    }
    u->SetAttackSpeed_Func(1);
}

TEST_F(Chars, TheCriticalIsRolledOncePerEngagement) {
    Unit_Script* ally = Land(kUnit, kRaptor, {10, 0, 0});
    ally->criticalPercent = 50;
    ally->criticalBonus = 3;
    Unit_Script* target = Land(kMonster, kFryerGolem, {10.8f, 0, 0});
    target->healthPoint_Max = target->healthPoint_Recent = 100000;
    target->attackRange = 0;  // never strikes back
    target->moveSpeed = 0;

    auto nextStrike = [&] {
        const float before = target->healthPoint_Recent;
        EXPECT_GE(RunUntil([&] { return target->healthPoint_Recent != before; }, 5.f), 0.f);
        return before - target->healthPoint_Recent;
    };
    const float normal = ally->attackValue, critical = ally->attackValue * 3;
    int criticals = 0;
    for (int engagement = 0; engagement < 10; ++engagement) {
        const float first = nextStrike();
        const float second = nextStrike();
        EXPECT_EQ(first, second) << engagement;  // same engagement, same roll
        EXPECT_TRUE(first == normal || first == critical) << first;
        criticals += first == critical;
        // Losing control ends the engagement; the next one rolls again.
        ally->Stun_Func();
        Frames(2);
        ally->RestoreControl_Func();
    }
    EXPECT_GT(criticals, 0);
    EXPECT_LT(criticals, 10);
}

TEST_F(Chars, DeathReturnsTheCharacterToThePoolAndCountsOneKill) {
    // A spawn point with two live monsters; one of them dies.
    BattleSpawn_Script* spawn = field->CreateChild("Spawn")->AddComponent<BattleSpawn_Script>();
    Unit_Script* other = Land(kMonster, kNugget, {40, 0, 0});
    Unit_Script* m = Land(kMonster, kNugget, {20, 0, 0});
    for (Unit_Script* u : {other, m}) {
        u->spawnClass = spawn;
        spawn->spawnUnitList.push_back(u);
    }
    spawn->spawnActiveUnitCount = 2;
    const float max = m->healthPoint_Max;
    m->Damaged_Func(max * 0.25f);
    EXPECT_TRUE(m->isAlive);
    EXPECT_FLOAT_EQ(m->hpTrf->localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(m->hpTrf->localPosition().x, 0.25f * 0.35f);

    m->Damaged_Func(max * 0.75f);  // exactly 0 left
    EXPECT_FALSE(m->isAlive);
    EXPECT_EQ(m->charState, CharacterState::Die);
    EXPECT_TRUE(InPool(m));
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(spawn->spawnActiveUnitCount, 1);
    EXPECT_EQ(spawn->spawnUnitList, std::vector<Unit_Script*>{other});
    EXPECT_EQ(m->spawnClass, nullptr);
    EXPECT_FALSE(m->hpRend_Group->gameObject()->activeSelf());

    const float left = m->healthPoint_Recent;
    m->Damaged_Func(10);  // a hit on the dead changes nothing
    EXPECT_EQ(m->healthPoint_Recent, left);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(spawn->spawnActiveUnitCount, 1);

    Unit_Script* a = Land(kUnit, kRaptor, {5, 0, 0});
    a->Damaged_Func(a->healthPoint_Max + 5);
    EXPECT_TRUE(InPool(a));
    EXPECT_EQ(kills, 1);  // only monsters count
}

TEST_F(Chars, KnockBackSlamStunAndFlinches) {
    const Character_Script::KnockBackData slam = [] {
        Character_Script::KnockBackData k;
        k.isHave = true;
        k.Init_Func(0.5f, 0.5f, 0.4f, true, nullptr);
        return k;
    }();
    struct Case {
        const char* what;
        bool monster;
        int id;
        float hitAt;         // a light hit at this time, or -1
        float controlBackAt; // seconds after the knock-back
    } cases[] = {
        {"slam on an ally: the jump plus 3 s", kUnit, kRaptor, -1, 0.4f + 3},
        {"slam on a monster: the jump plus 3 s", kMonster, kNugget, -1, 0.4f + 3},
        {"a hit during the stun: an ally flinches back 0.1 s later", kUnit, kRaptor, 1.0f, 1.1f},
        {"a hit during the stun: a reacting monster too", kMonster, kNugget, 1.0f, 1.1f},
        {"a monster that never flinches stays stunned", kMonster, kFryerGolem, 1.0f, 0.4f + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit_Script* u = Land(c.monster, c.id, {30, 0, 0});
        u->moveSpeed = 0;
        const float x0 = u->transform().position().x;
        const float t0 = Time::time();
        u->KnockBack_Func(slam);
        u->KnockBack_Func(slam);  // ignored while the first runs
        EXPECT_TRUE(u->isControlOut);
        EXPECT_TRUE(u->isKnockBackState);
        if (c.hitAt >= 0) {
            ASSERT_LT(RunUntil([&] { return !u->isControlOut; }, c.hitAt), 0.f) << "control came back before the hit";
            u->Damaged_Func(1);
        }
        ASSERT_GE(RunUntil([&] { return !u->isControlOut; }, 10.f), 0.f);
        const float total = Time::time() - t0;
        const float hitLate = c.hitAt >= 0 ? 0.02f : 0;  // the hit lands on a frame boundary
        EXPECT_GE(total, c.controlBackAt - 0.001f);
        EXPECT_LE(total, c.controlBackAt + 0.05f + hitLate);
        Run(0.3f);  // past any flinch shake, which ends where it began
        const float d = c.monster ? 3 * 0.5f : 0.5f;  // a monster is pushed three times as far
        // A monster's flinch nudges it back by up to 0.02 on top.
        EXPECT_NEAR(u->transform().position().x, x0 + d + (c.monster && c.hitAt >= 0 ? 0.01f : 0), 0.011f);
        EXPECT_FALSE(u->isKnockBackState);
        EXPECT_EQ(u->charState, CharacterState::Move);
        u->Die_Func(true);
    }

    // The hero and the enemy building are never knocked back (flags set on a stand-in).
    Unit_Script* house = Land(kMonster, kNugget, {40, 0, 0});
    house->isHouse = true;
    house->KnockBack_Func(slam);
    EXPECT_FALSE(house->isControlOut);
    house->isHouse = false;
    house->isPlayer = true;
    house->KnockBack_Func(slam);
    EXPECT_FALSE(house->isControlOut);
    house->isPlayer = false;
}

TEST_F(Chars, AKnockBackOfAFinishedLifeNeverReachesTheNextOne) {
    Unit_Script* u = Land(kUnit, kRaptor, {10, 0, 0});
    SceneObject* object = u->gameObject();
    Character_Script::KnockBackData push;
    push.Init_Func(1, 0.5f, 0.5f, false, nullptr);
    u->KnockBack_Func(push);
    Run(0.1f);
    u->Die_Func(true);

    // Draw until the same pooled object comes back, and give it a new life, out of control.
    std::vector<SceneObject*> others;
    SceneObject* again = nullptr;
    while ((again = pool.Get_Func(object->name())) != object) others.push_back(again);
    pool.Free_Func(object);  // first back, first out
    for (SceneObject* o : others) pool.Free_Func(o);
    Unit_Script* next = Land(kUnit, kRaptor, {50, 0, 0});
    ASSERT_EQ(next, u);
    next->Stun_Func();
    Run(1.f);  // well past the old jump's end
    EXPECT_TRUE(next->isControlOut);
    EXPECT_FLOAT_EQ(next->transform().position().x, 50);
}

// Who struck, and who is in touch, are held with the life they had: once that copy has gone back
// to the pool and out again, they read as empty and are never struck or chosen in its new life.
TEST_F(Chars, HeldFightersOfAFinishedLifeReadAsEmpty) {
    Unit_Script* ally = Land(kUnit, kRaptor, {10, 0, 0});
    Unit_Script* monster = Land(kMonster, kNugget, {40, 0, 0});
    Character_Script::KnockBackData push;
    push.isHave = true;
    push.Init_Func(-1, 0.5f, 0.3f, false, monster);
    ally->KnockBack_Func(push);
    ally->contactCharClassList.push_back(monster);
    ASSERT_EQ(ally->knockbackHitterClass.Get(), monster);

    // The monster dies and its copy is drawn again for someone else, out of anyone's reach.
    SceneObject* object = monster->gameObject();
    monster->Die_Func(true);
    std::vector<SceneObject*> others;
    SceneObject* again = nullptr;
    while ((again = pool.Get_Func(object->name())) != object) others.push_back(again);
    pool.Free_Func(object);
    for (SceneObject* o : others) pool.Free_Func(o);
    Unit_Script* next = Land(kMonster, kNugget, {10.5f, 0, 0});
    ASSERT_EQ(next, monster);  // the same object, a new life

    EXPECT_EQ(ally->knockbackHitterClass.Get(), nullptr);
    ally->contactCharClassList.assign(1, push.hitterClass);  // the old life's record, kept across the death
    EXPECT_EQ(ally->GetCollideCharClass_Func(100), nullptr) << "the new life is no contact of the old";
    EXPECT_TRUE(ally->contactCharClassList.empty());
}

TEST_F(Chars, StrikesThatHaveNothingToFireAtFireNothing) {
    // An arrival strike aims at the first contact; with none, no shell leaves.
    Unit_Script* mage = Land(kUnit, kMagicBoy, {10, 0, 0});
    const std::string shellName = mage->shellObj->name();
    const std::size_t idle = pool.FindPool(shellName)->unusedList.size();
    LogCapture log;
    mage->AniEvent_OnAttack_Func();
    EXPECT_EQ(pool.FindPool(shellName)->unusedList.size(), idle);
    EXPECT_FALSE(mage->animator->GetBool("AttackReady"));
    EXPECT_TRUE(log.Bugs().empty());

    // With a contact the shell flies to its x on the ground and goes back to the pool on arrival.
    Unit_Script* target = Draw(kMonster, kNugget, {14, 0.5f, 0});
    target->isAlive = true;
    mage->contactCharClassList.push_back(target);
    mage->animator->SetBool("AttackReady", true);
    mage->AniEvent_OnAttack_Func();
    EXPECT_EQ(pool.FindPool(shellName)->unusedList.size(), idle - 1);
    ASSERT_NE(mage->spawnShellClass, nullptr);
    EXPECT_EQ(mage->spawnShellClass->gameObject()->parent(), nullptr);
    EXPECT_EQ(mage->targetPos, (Vector3{14, 0, 0}));
    Run(mage->shootTime + 0.1f);
    EXPECT_EQ(pool.FindPool(shellName)->unusedList.size(), idle);

    // A fixed-range attacker must strike an area.
    mage->shootType = ShootType::FixedRange;
    mage->attackType = AttackType::Single;
    mage->animator->SetBool("AttackReady", true);
    mage->AniEvent_OnAttack_Func();
    EXPECT_TRUE(log.Contains("Bug : 고정된 사거리 방식인 경우, 광역 공격만 가능합니다."));
    EXPECT_EQ(pool.FindPool(shellName)->unusedList.size(), idle);
}

TEST_F(Chars, DrinksHealingAndHaste) {
    Unit_Script* u = Land(kUnit, kRaptor, {10, 0, 0});
    const float crit = u->criticalPercent;
    const float e = db.drinkDataArr()[ToValue(DrinkType::Critical)].effectValue;
    u->SetDrinkBonus_Func(DrinkType::Critical, true);
    EXPECT_FLOAT_EQ(u->criticalPercent, crit + e);
    u->SetDrinkBonus_Func(DrinkType::Critical, false);
    EXPECT_EQ(u->criticalPercent, crit);

    const float max = u->healthPoint_Max;
    const float sampleMax = db.GetUnitFigures_Func(kRaptor)->healthPoint_Max;
    const float h = db.drinkDataArr()[ToValue(DrinkType::Health)].effectValue;
    u->Damaged_Func(10);
    u->SetDrinkBonus_Func(DrinkType::Health, true);
    EXPECT_FLOAT_EQ(u->healthPoint_Max, max + h * sampleMax);
    EXPECT_EQ(u->healthPoint_Recent, u->healthPoint_Max);
    u->SetDrinkBonus_Func(DrinkType::Gold, true);  // not a figure of characters
    EXPECT_FLOAT_EQ(u->healthPoint_Max, max + h * sampleMax);

    u->Damaged_Func(20);
    u->Heal_Func(5);
    EXPECT_FLOAT_EQ(u->healthPoint_Recent, u->healthPoint_Max - 15);
    u->Heal_Func(1000);
    EXPECT_EQ(u->healthPoint_Recent, u->healthPoint_Max);
}

}  // namespace
