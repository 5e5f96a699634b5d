// The area strike skills on an emptied battle of the real game: who the grenade's blast reaches
// and for how much, the eggs of a raid (how many, and that each one goes back to the pool), and
// when the ray's pulses strike.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "battle/ChickenHouse_Script.h"
#include "skills/GrenadeCol_Script.h"
#include "skills/Grenade_Script.h"
#include "skills/MassiveBombard_Script.h"
#include "skills/PurifyingLayCol_Script.h"
#include "skills/PurifyingLay_Script.h"
#include "skills/skill_field.h"

namespace {

constexpr int kGrenade = 0, kBombard = 6, kRay = 7;

TEST_F(SkillField, GrenadeBlastDamagesTheEnemiesWithinItsRangeOnlyWithTheEntryFigures) {
    EnterWith(kGrenade, 10);
    Grenade_Script& g = Skill<Grenade_Script>(kGrenade);
    const float land = 10 + g.throwPower;
    const float expected = Authored(kGrenade, 0).initValue + Hero().attackValue * Authored(kGrenade, 1).initValue / 100;
    Unit_Script* hit = Stand(true, 0, {land + 0.5f, 0.3f, 0});
    // Its volume touches the blast, but its position lies beyond the blast's range.
    Unit_Script* edge = Stand(true, 0, {land + g.bombRange + 0.4f, 0, 0});
    Unit_Script* ally = Stand(false, 0, {land, 0, 0});
    // Neither a stronger hero nor a higher level counts before the next battle entry.
    Hero().attackValue *= 2;
    profile.LevelUpSkill_Func(kGrenade, 5);

    g.UseSkill_Func();
    EXPECT_TRUE(g.isActive);
    EXPECT_TRUE(g.grenadeObj->activeSelf());
    Seconds(g.throwTime + 0.1f);
    EXPECT_FLOAT_EQ(Damage(hit), expected);
    EXPECT_FLOAT_EQ(Damage(edge), 0);
    EXPECT_FLOAT_EQ(Damage(ally), 0);
    EXPECT_FALSE(g.isActive);
    EXPECT_FALSE(g.grenadeObj->activeSelf());  // put away until the next throw

    // A second throw explodes once as well.
    g.UseSkill_Func();
    Seconds(g.throwTime + 0.5f);
    EXPECT_FLOAT_EQ(Damage(hit), 2 * expected);
}

TEST_F(SkillField, GrenadeBlastDamagesTheEnemyBuildingLikeAMonster) {
    const float houseX = bm.chickenHouseClass->transform().position().x;
    EnterWith(kGrenade, 0);
    Grenade_Script& g = Skill<Grenade_Script>(kGrenade);
    Hero().transform().SetPosition({houseX - g.throwPower, 0, 0});
    const float before = bm.chickenHouseClass->healthPoint_Recent;
    g.UseSkill_Func();
    Seconds(g.throwTime + 0.1f);
    EXPECT_FLOAT_EQ(before - bm.chickenHouseClass->healthPoint_Recent, g.damageValue);
    EXPECT_GT(g.damageValue, 0);
}

TEST_F(SkillField, ARaidDropsAnEggForEveryIntervalBelowItsTimeAndEveryEggGoesBackToThePool) {
    EnterWith(kBombard, 10);
    MassiveBombard_Script& b = Skill<MassiveBombard_Script>(kBombard);
    ASSERT_NE(b.eggBombObj, nullptr);
    const ObjectPool* eggs = pool.FindPool(b.eggBombObj->name());
    ASSERT_NE(eggs, nullptr);
    struct Case {
        float bombTime, dropInterval;
        int eggs;
    } cases[] = {{3, 0.5f, 6}, {1, 0.3f, 4}, {0.5f, 0.5f, 1}, {3, 0.25f, 12}};
    for (const Case& c : cases) {
        b.bombTime = c.bombTime;
        b.dropInterval = c.dropInterval;
        std::set<std::pair<const SceneObject*, std::uint32_t>> dropped;  // one life per drop
        b.UseSkill_Func();
        for (int i = 0; i < static_cast<int>((c.bombTime + b.fallingTime + 0.5f) * 50); ++i) {
            for (int k = 0; k < eggs->folder->childCount(); ++k) {
                const SceneObject* egg = eggs->folder->GetChild(k);
                if (egg->activeSelf()) dropped.insert({egg, egg->generation()});
            }
            Steps(1);
        }
        EXPECT_EQ(static_cast<int>(dropped.size()), c.eggs) << c.bombTime << " / " << c.dropInterval;
        EXPECT_EQ(eggs->unusedList.size(), static_cast<std::size_t>(eggs->copies)) << "every egg is back";
        EXPECT_EQ(eggs->copies, pool.defaultAmount) << "returned eggs are used again";
    }
}

TEST_F(SkillField, EachEggDamagesTheEnemiesAroundItsLandingPoint) {
    EnterWith(kBombard, 10);
    MassiveBombard_Script& b = Skill<MassiveBombard_Script>(kBombard);
    const float expected =
        Authored(kBombard, 0).initValue + Hero().attackValue * (1 + Authored(kBombard, 1).initValue / 100);
    // Every egg lands at the hero's x, somewhere in the height band of the field.
    b.spawnPosX_Left = b.spawnPosX_Right = b.fallingPosX = 0;
    b.bombTime = 3;
    b.dropInterval = 0.5f;
    // Just in front of the hero, out of the hero's own reach.
    Unit_Script* under = Stand(true, 0, {10.3f, (bm.spawnPosY_Max - bm.spawnPosY_Min) / 2, 0});
    Unit_Script* away = Stand(true, 0, {10 + b.bombRange + 2, 0, 0});
    b.UseSkill_Func();
    Seconds(b.bombTime + b.fallingTime + 0.3f);
    EXPECT_NEAR(Damage(under), 6 * expected, 0.01f);
    EXPECT_FLOAT_EQ(Damage(away), 0);
}

TEST_F(SkillField, TheRayPulsesOncePerStepAndIntervalUntilItsSweepEnds) {
    EnterWith(kRay, 10);
    PurifyingLay_Script& r = Skill<PurifyingLay_Script>(kRay);
    const float expected = Authored(kRay, 0).initValue + Hero().attackValue * (1 + Authored(kRay, 1).initValue / 100);
    r.layTime = 2;
    r.layInterval = 0.5f;
    r.layMoveDistance = 0;  // a ray that stays where it starts strikes the enemy at every pulse
    Unit_Script* e = Stand(true, 0, {10 + r.layStartPosX, 0.5f, 0});
    Unit_Script* behind = Stand(true, 0, {10 + r.layStartPosX - r.layRange - 0.2f, 0, 0});

    r.UseSkill_Func();
    const float start = Time::time();
    std::vector<float> strikes;
    float seen = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        if (Damage(e) > seen) {
            strikes.push_back(Time::time() - start);
            EXPECT_NEAR(Damage(e) - seen, expected, 0.01f);
            seen = Damage(e);
        }
    }
    // The volume opens at 0, 0.52, 1.04 and 1.56 s; each strike lands one fixed step later.
    const float want[] = {0.02f, 0.54f, 1.06f, 1.58f};
    ASSERT_EQ(strikes.size(), std::size(want));
    for (std::size_t i = 0; i < strikes.size(); ++i) EXPECT_NEAR(strikes[i], want[i], 1e-4f) << i;
    EXPECT_FLOAT_EQ(Damage(behind), 0);  // out of reach along x, though its volume touched
    EXPECT_FALSE(r.isActive);
    EXPECT_FALSE(r.layColClass->gameObject()->activeSelf());
}

TEST_F(SkillField, TheAuthoredRaySweepsAheadOfTheHeroAndBurnsWhatItPasses) {
    EnterWith(kRay, 10);
    PurifyingLay_Script& r = Skill<PurifyingLay_Script>(kRay);
    Unit_Script* ahead = Stand(true, 0, {10 + r.layStartPosX + r.layMoveDistance / 2, 0.4f, 0});
    Unit_Script* beyond = Stand(true, 0, {10 + r.layStartPosX + r.layMoveDistance + r.layRange + 1.5f, 0, 0});
    r.UseSkill_Func();
    EXPECT_TRUE(r.isActive);
    Seconds(r.layTime / 2);
    EXPECT_TRUE(r.isActive);  // active for the whole sweep
    Seconds(r.layTime / 2 + 0.1f);
    EXPECT_FALSE(r.isActive);
    EXPECT_NEAR(r.layColClass->transform().position().x, 10 + r.layStartPosX + r.layMoveDistance, 1e-3f);
    // Passed slowly enough to be burnt more than once.
    EXPECT_GE(Damage(ahead), 2 * r.damageValue);
    EXPECT_FLOAT_EQ(Damage(beyond), 0);
}

}  // namespace
