// Units and monsters on top of the core: walking, the lobby display, mutants and mid-bosses, and
// what a new life of a pooled copy starts with.
#include <gtest/gtest.h>

#include "characters/arena.h"
#include "platform/sprite_renderer.h"

namespace {

constexpr bool kMonster = true;
constexpr bool kUnit = false;
// Both ids are 0 because each indexes its own catalogue array; the bool passed beside it picks
// units or monsters.
constexpr int kRaptor = 0;
constexpr int kNugget = 0;

using Units = Arena;

TEST_F(Units, WalkingStartsAfterAPauseAndAdvancesHalfTheSpeedPerSecond) {
    Unit_Script* a = Land(kUnit, kRaptor, {10, 0, 0});
    Unit_Script* m = Land(kMonster, kNugget, {60, 0, 0});
    EXPECT_EQ(a->moveDir, (Vector3{1, 0, 0}));
    EXPECT_EQ(m->moveDir, (Vector3{-1, 0, 0}));
    // Still inside the pause, so neither side may have moved at all; the comparison is exact.
    Run(0.18f);
    EXPECT_EQ(a->transform().position().x, 10);
    EXPECT_EQ(m->transform().position().x, 60);
    Run(1.02f);  // 1 s of walking after the pause: 50 fixed steps of moveSpeed x 0.01
    // Fifty steps of moveSpeed x 0.01 make half of moveSpeed. The tolerance of 0.03 x moveSpeed
    // allows three steps either way for where the pause ends between frames.
    EXPECT_NEAR(a->transform().position().x - 10, a->moveSpeed * 0.5f, a->moveSpeed * 0.03f);
    EXPECT_NEAR(60 - m->transform().position().x, m->moveSpeed * 0.5f, m->moveSpeed * 0.03f);

    // Entering Move while walking does not restart the walk (no new pause).
    const float x = a->transform().position().x;
    // The next run lasts 0.1 s, less than the pause checked above, so a restarted walk would leave
    // x unchanged and fail the comparison.
    a->Move_Func();
    Run(0.1f);
    EXPECT_GT(a->transform().position().x, x);

    // A state change during the pause means the unit never advances.
    Unit_Script* b = Land(kUnit, kRaptor, {20, 0, 0});
    // Short enough to stop within the pause, so the idle call lands before the first step; the
    // following second is long enough to expose a walk that was still pending.
    Run(0.1f);
    b->SetIdle_Func();
    Run(1.f);
    EXPECT_EQ(b->transform().position().x, 20);
}

TEST_F(Units, ALobbyUnitWalksInPlaceUntilItIsPutAway) {
    // Drawn straight from the pool, because Draw would initialise it as a battle unit and apply
    // its catalogue record.
    SceneObject* o = pool.Get_Func(TemplateName(kUnit, kRaptor));
    o->SetParent(field);
    o->transform().SetPosition({3, 1, 0});
    Unit_Script* u = o->GetComponent<Unit_Script>();
    u->Init_Func(GroupType::Ally, true);
    EXPECT_TRUE(u->isAlive);
    EXPECT_EQ(u->moveSpeed, 0);
    EXPECT_EQ(u->charState, CharacterState::Move);
    EXPECT_TRUE(u->shadowRend->gameObject()->activeSelf());
    EXPECT_EQ(u->unitRend->sortingOrder, u->DepthBase() + 210);
    EXPECT_EQ(u->shadowRend->sortingOrder, u->DepthBase() + 200);
    Run(1.f);
    EXPECT_EQ(o->transform().position(), (Vector3{3, 1, 0}));
    // No frame runs between this call and the check, so the copy must be back in its pool as soon
    // as the call returns.
    u->Die_Func(true);
    EXPECT_TRUE(InPool(u));
}

TEST_F(Units, SidesSetTheBarColourAndSortingFollowsTheDepth) {
    Unit_Script* a = Draw(kUnit, kRaptor, {10, 0, 0});
    // The height is set before landing so that the sorting orders are checked against it. A y of
    // 1.234 gives -123, a hundred per unit and negated, so fighters higher up are drawn further
    // behind. The body's offset of 210 keeps it in front of its own shadow at 200.
    a->transform().SetPosition({10, 1.234f, 0});
    a->OnLanding_Func();
    EXPECT_EQ(a->DepthBase(), -123);
    EXPECT_EQ(a->unitRend->sortingOrder, -123 + 210);
    EXPECT_EQ(a->shadowRend->sortingOrder, -123 + 200);
    EXPECT_EQ(a->hpRend->sortingOrder, -123 + 210);
    EXPECT_EQ(a->hpRend->color, (Color{0, 0, 1, 1}));
    Unit_Script* m = Land(kMonster, kNugget, {20, 0, 0});
    EXPECT_NE(m->hpRend->color, (Color{0, 0, 1, 1}));
    EXPECT_TRUE(m->unitRend->flipX);
    EXPECT_TRUE(m->hpRend_Group->gameObject()->activeSelf());
}

TEST_F(Units, MutantsAndMidBosses) {
    const Unit_Data& r = Record(kMonster, kNugget);
    // hp, atk and rate are factors on the catalogue record, while aniSpeed and scale are the
    // expected values themselves.
    struct Case {
        const char* what;
        MutantType mutant;
        bool midBoss;
        float hp, atk, rate, aniSpeed, scale;
        Color tint;
    } cases[] = {
        {"attack mutant", MutantType::Attack, false, 1, 2, 0.5f, 0.5f, 1, {1, 0.5f, 0.5f, 1}},
        {"health mutant", MutantType::Health, false, 4, 1, 1, 1, 1, {0.5f, 0.5f, 1, 1}},
        {"no mutant", MutantType::None, false, 1, 1, 1, 1, 1, Color::White()},
        {"mid-boss", MutantType::None, true, 5, 3, 0.5f, 0.5f, 1.6f, Color::White()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit_Script* u = Draw(kMonster, kNugget, {30, 0, 0});
        u->SetMutant_Func(c.mutant);
        if (c.midBoss) u->SetMidBoss_Func();
        EXPECT_EQ(u->mutantType, c.mutant);
        EXPECT_FLOAT_EQ(u->healthPoint_Max, r.healthPoint * c.hp);
        EXPECT_FLOAT_EQ(u->healthPoint_Recent, r.healthPoint * c.hp);
        EXPECT_FLOAT_EQ(u->attackValue, r.attackValue * c.atk);
        EXPECT_FLOAT_EQ(u->attackRate_Max, r.attackRate * c.rate);
        EXPECT_FLOAT_EQ(u->attackRate_AniSpeed, c.aniSpeed);
        // Draw already mirrored the monster with an x scale of -1, and growing must keep that
        // sign: the mid-boss ends at (-1.6, 1.6, 1.6).
        EXPECT_EQ(u->transform().localScale(), (Vector3{-c.scale, c.scale, c.scale}));
        EXPECT_EQ(u->unitRend->color, c.tint);
        // A mutant keeps its tint through idling and hit flinches.
        u->OnLanding_Func();
        u->Damaged_Func(1);
        Run(0.3f);
        u->SetIdle_Func();
        EXPECT_EQ(u->unitRend->color, c.tint);
        u->Die_Func(true);
    }

    // A shortened rate plays the attack clip proportionally faster.
    Unit_Script* fast = Draw(kUnit, kRaptor, {5, 0, 0});
    // A copy, so the shared catalogue record stays as it was for the comparison.
    Unit_Data shortened = Record(kUnit, kRaptor);
    shortened.attackRate = Record(kUnit, kRaptor).attackRate * 0.8f;
    // Replaces the record Draw applied. The clip speed is the catalogue rate over the given one: 1
    // / 0.8 = 1.25.
    fast->SetDataByPlayerUnit_Func(shortened);
    EXPECT_FLOAT_EQ(fast->attackRate_AniSpeed, 1 / 0.8f);
}

TEST_F(Units, ANewLifeStartsUntinted) {
    Unit_Script* m = Draw(kMonster, kNugget, {30, 0, 0});
    m->SetMutant_Func(MutantType::Attack);
    m->OnLanding_Func();
    m->Die_Func(true);
    // Holds the copies drawn on the way to the one that was tinted, so they can be returned after
    // it.
    std::vector<SceneObject*> others;
    SceneObject* again = nullptr;
    while ((again = pool.Get_Func(m->gameObject()->name())) != m->gameObject()) others.push_back(again);
    pool.Free_Func(again);  // first back, first out
    for (SceneObject* o : others) pool.Free_Func(o);
    Unit_Script* next = Draw(kMonster, kNugget, {30, 0, 0});
    // Stops the test here if another copy came out, since the checks below mean something only on
    // the one that had been a mutant.
    ASSERT_EQ(next, m);
    next->SetMutant_Func(MutantType::None);
    EXPECT_EQ(next->unitRend->color, Color::White());
    EXPECT_FLOAT_EQ(next->attackValue, Record(kMonster, kNugget).attackValue);
}

}  // namespace
