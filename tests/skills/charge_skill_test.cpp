// The charge skills on an emptied battle of the real game: how far and how long the rush runs,
// its shield, who a slam knocks back and when it stops, and that the hero gets its input and its
// walking speed back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene_object.h"
#include "skills/RushEffect_Script.h"
#include "skills/Rush_Script.h"
#include "skills/SlamEffect_Script.h"
#include "skills/Slam_Script.h"
#include "skills/skill_field.h"

namespace {

constexpr int kRush = 4, kSlam = 5;

struct ChargeField : SkillField {
    float X() { return Hero().transform().position().x; }
    // Runs until the predicate holds; the seconds it took, or -1.
    template <class F>
    float RunUntil(F done, float limit) {
        for (int i = 0; i <= static_cast<int>(limit * 50); ++i) {
            if (done()) return static_cast<float>(i) * 0.02f;
            Steps(1);
        }
        return -1;
    }
};

TEST_F(ChargeField, RushChargesUntilAnEnemyIsNearThenShieldsTheHeroForItsTime) {
    EnterWith(kRush, 10);
    Rush_Script& r = Skill<Rush_Script>(kRush);
    Unit_Script* enemy = Stand(true, 0, {20, 0, 0});
    const float walk = Hero().moveSpeed;
    const float shield = Authored(kRush, 1).initValue / 100 * Hero().healthPoint_Max;
    const float shieldTime = Authored(kRush, 0).initValue;

    r.UseSkill_Func();
    EXPECT_FLOAT_EQ(Hero().moveSpeed, walk * r.rushSpeed);
    EXPECT_EQ(Hero().isControlOutCount_Player, 1);
    EXPECT_FLOAT_EQ(Hero().shieldValue_Recent, shield);
    EXPECT_TRUE(Hero().shieldGroupTrf->gameObject()->activeSelf());
    // The aura rides on the hero for the charge.
    EXPECT_TRUE(r.rushEffectClass->gameObject()->IsDescendantOf(Hero().gameObject()));
    Hero().MoveLeft_Func();  // the player's input is held
    EXPECT_EQ(Hero().moveDir, Player_Script::MoveDir::Right);

    const float ran = RunUntil([&] { return !r.isMove; }, r.rushMoveTime + 0.1f);
    ASSERT_GE(ran, 0);
    EXPECT_LT(ran, r.rushMoveTime);
    const float gap = enemy->transform().position().x - X();
    EXPECT_LE(gap, r.collideDistance);
    EXPECT_GT(gap, 1.f - 1e-4f);  // the walk step never goes closer than 1
    EXPECT_FLOAT_EQ(Hero().moveSpeed, walk);
    EXPECT_EQ(Hero().moveDir, Player_Script::MoveDir::None);
    EXPECT_EQ(Hero().isControlOutCount_Player, 0);
    EXPECT_TRUE(r.isActive);  // the shield still runs

    // The shield takes a whole hit in place of the hero.
    const float hp = Hero().healthPoint_Recent;
    Hero().Damaged_Func(10);
    EXPECT_FLOAT_EQ(Hero().healthPoint_Recent, hp);
    EXPECT_FLOAT_EQ(Hero().shieldValue_Recent, shield - 10);
    // It is gone at its time, whatever is left of it.
    const float left = RunUntil([&] { return !r.isActive; }, shieldTime + 1);
    EXPECT_NEAR(ran + left, shieldTime, 0.03f);
    EXPECT_FLOAT_EQ(Hero().shieldValue_Recent, 0);
    EXPECT_FALSE(Hero().shieldGroupTrf->gameObject()->activeSelf());
}

TEST_F(ChargeField, RushLengthFollowsWhatStandsInFront) {
    EnterWith(kRush, 10);
    Rush_Script& r = Skill<Rush_Script>(kRush);
    struct Case {
        float enemyAhead;  // 0: nothing in front
        bool endsAtOnce;
    } cases[] = {{0, false}, {1.1f, true}};
    for (const Case& c : cases) {
        Hero().transform().SetPosition({10, 0, 0});
        Unit_Script* enemy = c.enemyAhead > 0 ? Stand(true, 0, {10 + c.enemyAhead, 0, 0}) : nullptr;
        Steps(1);  // the hero's volume meets the enemy
        const float walk = Hero().moveSpeed;
        r.UseSkill_Func();
        const float ran = RunUntil([&] { return !r.isMove; }, r.rushMoveTime + 1);
        if (c.endsAtOnce) {
            EXPECT_FLOAT_EQ(ran, 0.02f);  // at the next frame's check
        } else {
            EXPECT_NEAR(ran, r.rushMoveTime, 0.03f);
            EXPECT_NEAR(X() - 10, walk * r.rushSpeed * r.rushMoveTime, walk * r.rushSpeed * 0.03f);
        }
        // The shield lasts its full time either way.
        EXPECT_TRUE(r.isActive);
        EXPECT_GT(Hero().shieldValue_Recent, 0);
        EXPECT_NEAR(ran + RunUntil([&] { return !r.isActive; }, 30), Authored(kRush, 0).initValue, 0.03f);
        EXPECT_EQ(Hero().isControlOutCount_Player, 0);
        if (enemy) enemy->SelfDie_Func();
    }
}

TEST_F(ChargeField, SlamKnocksBackAndStunsOneMoreThanItsCountThenStops) {
    EnterWith(kSlam, 10);
    Slam_Script& s = Skill<Slam_Script>(kSlam);
    struct Case {
        float count;
        int knocked;
    } cases[] = {{2, 3}, {0, 1}, {2.5f, 3}};
    for (const Case& c : cases) {
        s.skillVarArr[0] = {c.count, 0, 0};
        s.BattleEnter_Func();
        Hero().transform().SetPosition({10, 0, 0});
        // A crowd: each fixed step of the charge meets the nearest one not yet met.
        std::vector<Unit_Script*> crowd;
        for (int i = 0; i < 5; ++i) crowd.push_back(Stand(true, 0, {14 + 0.01f * static_cast<float>(i), 0, 0}));
        const float walk = Hero().moveSpeed;

        s.UseSkill_Func();
        EXPECT_TRUE(s.isSlam);
        EXPECT_EQ(Hero().isControlOutCount_Player, 1);
        EXPECT_TRUE(s.slamEffectClass->gameObject()->IsDescendantOf(Hero().gameObject()));
        ASSERT_GE(RunUntil([&] { return !s.isSlam; }, s.pushTime + 0.1f), 0) << c.count;
        EXPECT_FALSE(s.isActive);
        EXPECT_EQ(Hero().isControlOutCount_Player, 0);
        EXPECT_FLOAT_EQ(Hero().moveSpeed, walk);
        EXPECT_EQ(Hero().moveDir, Player_Script::MoveDir::None);

        Seconds(s.pushTime + 0.1f);  // the knock-backs land; the stuns begin
        int knocked = 0;
        for (std::size_t i = 0; i < crowd.size(); ++i) {
            const float startX = 14 + 0.01f * static_cast<float>(i);
            if (crowd[i]->transform().position().x > startX + 3 * s.pushPower - 0.1f) {
                ++knocked;
                EXPECT_TRUE(crowd[i]->isControlOut) << i;  // stunned for 3 s after landing
            } else {
                EXPECT_FLOAT_EQ(crowd[i]->transform().position().x, startX) << i;
                EXPECT_FALSE(crowd[i]->isKnockBackState) << i;
            }
        }
        EXPECT_EQ(knocked, c.knocked) << "count " << c.count;
        for (Unit_Script* u : crowd) u->SelfDie_Func();
        Steps(1);
    }
}

}  // namespace
