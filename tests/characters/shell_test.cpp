// Shells and effect records with the game's own shell and effect templates: every attack
// combination a shooter can have, the one-step explosion, the contact flight's choice, the
// shooter's newest aim point, a pooled shell's next flight, and effects shown on the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "characters/CharEffectData.h"
#include "characters/EffectReturn_Script.h"
#include "characters/Shell_Script.h"
#include "characters/combat_world.h"
#include "platform/log.h"

namespace {

class ShellTest : public testing::Test {
protected:
    // Effect copies of that template stay out until the test has looked at them.
    void HoldEffects(const std::string& name) {
        const ObjectPool* p = w.pool->FindPool(name);
        ASSERT_NE(p, nullptr) << name;
        p->source->GetComponent<EffectReturn_Script>()->returnTime = 1000;
        for (int i = 0; i < p->folder->childCount(); ++i)
            p->folder->GetChild(i)->GetComponent<EffectReturn_Script>()->returnTime = 1000;
    }
    StandingFighter* Shooter(ShootType shoot, AttackType attack, bool contact, const std::string& shell, float pivotX = 0) {
        StandingFighter* s = w.AddShooter("Shooter", GroupType::Ally, 0, shell, pivotX);
        s->shootType = shoot;
        s->attackType = attack;
        s->isContactAttackTiming = contact;
        s->attackValue = 10;
        s->attackValue_Calc = 10;  // what the engagement's critical roll left (no critical)
        s->attackRange = 6;
        s->pluralRange = 1.5f;
        s->shootTime = 0.5f;
        s->shootHeight = 0;
        return s;
    }

    CombatWorld w;
};

struct ShotCase {
    const char* name;
    ShootType shoot;
    AttackType attack;
    bool contact;
    const char* shell;
    float pivotX;
    bool enemiesAhead;  // else they stand behind the shooter, out of every flight
    int hitsNear;
    float nearXAfter;   // where the near enemy ends up (knock-back moves it)
    bool bug;
    const char* effect;  // the effect whose showing tells how the shot ended
    int effectsShown;
};

void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

class ShotCombinationTest : public ShellTest, public testing::WithParamInterface<ShotCase> {};

TEST_P(ShotCombinationTest, EachAttackSettingDeliversAsItShould) {
    const ShotCase c = GetParam();
    HoldEffects(c.effect);
    const float side = c.enemiesAhead ? 1.f : -1.f;
    StandingFighter* nearEnemy = w.AddFighter("Near", GroupType::Enemy, 4 * side);
    StandingFighter* farEnemy = w.AddFighter("Far", GroupType::Enemy, 5.6f * side);  // inside the blast, outside the range
    StandingFighter* shooter = Shooter(c.shoot, c.attack, c.contact, c.shell, c.pivotX);
    shooter->knockBackData.isHave = true;
    shooter->knockBackData.Init_Func(1, 0.2f, 0.2f, false, nullptr);
    shooter->contactCharClassList = {nearEnemy, farEnemy};

    LogCapture log;
    CombatWorld::Strike(shooter);
    w.Run(1.5f);

    EXPECT_EQ(static_cast<int>(nearEnemy->hits.size()), c.hitsNear);
    for (float h : nearEnemy->hits) EXPECT_FLOAT_EQ(h, 10.f);
    EXPECT_TRUE(farEnemy->hits.empty());
    EXPECT_NEAR(nearEnemy->transform().position().x, c.nearXAfter, 1e-3f);
    EXPECT_EQ(w.OutOfPool(c.shell), 0);  // every shot ends back in the pool
    EXPECT_EQ(!log.Bugs().empty(), c.bug);
    if (c.bug) {
        EXPECT_TRUE(log.Contains("Bug : 고정된 사거리 방식인 경우, 광역 공격만 가능합니다."));
    }
    EXPECT_EQ(static_cast<int>(w.ShownCopies(c.effect).size()), c.effectsShown);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, ShotCombinationTest,
    testing::Values(
        // Area strike at the pivot: judged from the pivot, knocks back (an enemy 3 × the power).
        ShotCase{"FixedRangePlural", ShootType::FixedRange, AttackType::Plural, false, "Shell_HeroSlash", 3.5f, true, 1, 7, false, "Effect_Slash", 1},
        ShotCase{"FixedRangePluralContact", ShootType::FixedRange, AttackType::Plural, true, "Shell_HeroSlash", 3.5f, true, 1, 7, false, "Effect_Slash", 1},
        ShotCase{"FixedRangeSingle", ShootType::FixedRange, AttackType::Single, false, "Shell_HeroSlash", 3.5f, true, 0, 4, true, "Effect_Slash", 0},
        // Explodes at the first contact's x; the range is measured along x from there; no knock-back.
        ShotCase{"ProjectilePluralCloser", ShootType::Projectile, AttackType::Plural, false, "Shell_Rocket", 0, true, 1, 4, false, "Effect_Explosion", 1},
        // Flies toward the end of the range and strikes the first enemy it comes near.
        ShotCase{"ProjectileSingleContact", ShootType::Projectile, AttackType::Single, true, "Shell_Bullet", 0, true, 1, 4, false, "Effect_Hit", 1},
        ShotCase{"ProjectilePluralContact", ShootType::Projectile, AttackType::Plural, true, "Shell_Rocket", 0, true, 1, 4, false, "Effect_Explosion", 0},
        // Nothing on the way: a single shell is put away, a plural one explodes at the end.
        ShotCase{"ProjectileSingleContactMisses", ShootType::Projectile, AttackType::Single, true, "Shell_Bullet", 0, false, 0, -4, false, "Effect_Hit", 0},
        ShotCase{"ProjectilePluralContactMisses", ShootType::Projectile, AttackType::Plural, true, "Shell_Rocket", 0, false, 0, -4, false, "Effect_Explosion", 1},
        // Arrives at its target and vanishes without damage.
        ShotCase{"ProjectileSingleCloser", ShootType::Projectile, AttackType::Single, false, "Shell_Bullet", 0, true, 0, 4, false, "Effect_Hit", 0}),
    [](const testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, AnExplosionStrikesEachOpposingCharacterItTouchesOnce) {
    StandingFighter* shooter = Shooter(ShootType::FixedRange, AttackType::Plural, false, "Shell_HeroSlash", 2);
    shooter->pluralRange = 10;
    std::vector<StandingFighter*> inside = {w.AddFighter("E1", GroupType::Enemy, 1), w.AddFighter("E2", GroupType::Enemy, 2.5f),
                                  w.AddFighter("E3", GroupType::Enemy, 3.8f)};
    StandingFighter* ally = w.AddFighter("Ally", GroupType::Ally, 2);
    StandingFighter* outside = w.AddFighter("Outside", GroupType::Enemy, 9);
    shooter->contactCharClassList = {inside[0]};

    CombatWorld::Strike(shooter);
    w.Run(1);
    for (StandingFighter* e : inside) EXPECT_EQ(e->hits.size(), 1u) << e->gameObject()->name();
    EXPECT_TRUE(ally->hits.empty());
    EXPECT_TRUE(outside->hits.empty());
    EXPECT_EQ(shooter->spawnShellClass, nullptr);  // put away, and the shooter let go of it
}

TEST_F(ShellTest, AContactShellStrikesTheFirstListedLivingCharacterWithinOneUnit) {
    StandingFighter* shooter = Shooter(ShootType::Projectile, AttackType::Single, true, "Shell_Bullet");
    shooter->attackValue_Calc = 10;
    StandingFighter* listedFirst = w.AddFighter("ListedFirst", GroupType::Enemy, 10.9f);  // not touching, but within 1
    StandingFighter* nearest = w.AddFighter("Nearest", GroupType::Enemy, 10.2f);
    StandingFighter* fallen = w.AddFighter("Fallen", GroupType::Enemy, 10.1f);
    fallen->isAlive = false;

    auto fireAt = [&](std::vector<Character_Script*> listed) {
        SceneObject* shell = w.pool->Get_Func("Shell_Bullet");
        shell->transform().SetPosition({10, 0, 0});
        Shell_Script* s = shell->GetComponent<Shell_Script>();
        s->Init_Func(shooter, 0);
        s->contactCharClassList.assign(listed.begin(), listed.end());
        w.engine.RunFrames(3);
    };
    fireAt({listedFirst, nearest});
    EXPECT_EQ(listedFirst->hits.size(), 1u);
    EXPECT_TRUE(nearest->hits.empty());

    fireAt({fallen, nearest});
    EXPECT_TRUE(fallen->hits.empty());
    EXPECT_EQ(nearest->hits.size(), 1u);
    EXPECT_EQ(w.OutOfPool("Shell_Bullet"), 0);
}

TEST_F(ShellTest, AnArrivingShellIsJudgedAgainstItsShootersNewestAimPoint) {
    StandingFighter* shooter = Shooter(ShootType::Projectile, AttackType::Plural, false, "Shell_Rocket");
    shooter->shootTime = 1;
    StandingFighter* first = w.AddFighter("FirstTarget", GroupType::Enemy, 10);
    StandingFighter* second = w.AddFighter("SecondTarget", GroupType::Enemy, 5);

    shooter->contactCharClassList = {first};
    CombatWorld::Strike(shooter);
    w.Run(0.2f);
    shooter->contactCharClassList = {second};
    CombatWorld::Strike(shooter);
    EXPECT_FLOAT_EQ(shooter->targetPos.x, 5.f);

    w.Run(1.5f);
    EXPECT_TRUE(first->hits.empty());  // its shell landed far from the newest aim point
    EXPECT_EQ(second->hits.size(), 1u);
}

TEST(ShellPoolTest, AShellDrawnAgainFliesItsNewFlightToTheEnd) {
    CombatWorld small(1);  // one copy per template: the second shot reuses the first shell
    StandingFighter* shooter = small.AddShooter("Shooter", GroupType::Ally, 0, "Shell_Bullet");
    shooter->shootType = ShootType::Projectile;
    shooter->attackType = AttackType::Single;
    shooter->attackValue = 10;
    shooter->attackRange = 6;
    shooter->shootTime = 0.5f;
    shooter->isContactAttackTiming = true;
    StandingFighter* enemy = small.AddFighter("Enemy", GroupType::Enemy, 1);

    CombatWorld::Strike(shooter);
    small.Run(0.15f);  // struck early, long before its flight would have ended
    ASSERT_EQ(enemy->hits.size(), 1u);
    ASSERT_EQ(small.OutOfPool("Shell_Bullet"), 0);

    shooter->isContactAttackTiming = false;  // the next shell flies to a target and lands
    StandingFighter* far = small.AddFighter("Far", GroupType::Enemy, 5);
    shooter->contactCharClassList = {far};
    shooter->shootTime = 1;
    CombatWorld::Strike(shooter);
    Shell_Script* second = shooter->spawnShellClass;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(small.pool->FindPool("Shell_Bullet")->copies, 1);

    small.Run(0.6f);  // past the first flight's end: that flight must not end this one
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_GT(second->transform().position().x, 2.f);
    small.Run(0.6f);
    EXPECT_FALSE(second->gameObject()->activeSelf());
}

TEST_F(ShellTest, AnEffectRecordWithoutATemplateShowsNothingAndSaysNothing) {
    LogCapture log;
    CharEffectData empty;
    empty.SetEffectPos({3, 1, 0});
    empty.SetActiveDelayTime_Func(0.1f);
    empty.ActiveEffect_Func();
    w.Run(0.3f);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(w.engine.routines().CountOn(w.game), 0);
}

TEST_F(ShellTest, ARecordShownTwiceWithADelayShowsTwoCopiesEachWhereItWasAskedFor) {
    StandingFighter* requester = w.AddFighter("Requester", GroupType::Ally, 0);
    CharEffectData& slot = requester->effectData_AttackAniOn;
    slot.effectObj = w.pool->FindPool("Effect_Hit")->source;
    slot.SetActiveDelayTime_Func(0.1f);
    slot.SetEffectPos({3, 1, 0});
    slot.ActiveEffect_Func();
    slot.SetEffectPos({7, 1, 0});  // does not move the copy already asked for
    slot.ActiveEffect_Func();
    requester->gameObject()->SetActive(false);  // the requester leaving changes nothing

    w.Run(0.05f);
    EXPECT_TRUE(w.ShownCopies("Effect_Hit").empty());
    w.Run(0.1f);
    std::vector<SceneObject*> shown = w.ShownCopies("Effect_Hit");
    ASSERT_EQ(shown.size(), 2u);
    std::vector<float> xs = {shown[0]->transform().position().x, shown[1]->transform().position().x};
    std::sort(xs.begin(), xs.end());
    EXPECT_FLOAT_EQ(xs[0], 3.f);
    EXPECT_FLOAT_EQ(xs[1], 7.f);

    const float returnTime = w.pool->FindPool("Effect_Hit")->source->GetComponent<EffectReturn_Script>()->returnTime;
    w.Run(returnTime + 0.05f);
    EXPECT_EQ(w.OutOfPool("Effect_Hit"), 0);  // each went back after its time on screen
}

}  // namespace
