// A fighter's choice of target is kept between calls while nothing it rests on changes. These
// check that each such change is noticed (a kept choice that missed one would strike the wrong
// fighter or one already gone), and that over real battles the kept choice always equals what a
// walk of the whole contact list gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "characters/arena.h"
#include "platform/log.h"
#include "support/character_field.h"
#include "support/sim_output.h"

namespace {

using TargetChoice = Arena;

struct CrossCheck {
    CrossCheck() {
        Character_Script::contactCrossCheck = true;
        Character_Script::contactChecks = Character_Script::contactCheckMisses = 0;
    }
    ~CrossCheck() { Character_Script::contactCrossCheck = false; }
};

TEST_F(TargetChoice, EveryChangeTheChoiceRestsOnIsSeenAtTheNextCall) {
    // The chooser, an ally at x = 10, holds monsters A (x 12) and B (x 13): A is chosen. Then one
    // thing changes; the next call must answer as a fresh look at the list would.
    struct Case {
        const char* what;
        std::function<void(TargetChoice&, Unit_Script* me, Unit_Script* a, Unit_Script* b)> change;
        int chosen;  // 0: A, 1: B, -1: none
        std::size_t listAfter;
    } cases[] = {
        {"nothing", [](auto&, auto*, auto*, auto*) {}, 0, 2},
        {"A steps back", [](auto&, auto*, auto* a, auto*) { a->transform().SetPosition({14, 0, 0}); }, 1, 2},
        {"A steps back, still nearest", [](auto&, auto*, auto* a, auto*) { a->transform().SetPosition({12.5f, 0, 0}); }, 0, 2},
        {"A steps back as B steps closer",
         [](auto&, auto*, auto* a, auto* b) {
             a->transform().SetPosition({12.5f, 0, 0});
             b->transform().SetPosition({12.4f, 0, 0});
         },
         1, 2},
        {"B steps closer", [](auto&, auto*, auto*, auto* b) { b->transform().SetPosition({11, 0, 0}); }, 1, 2},
        {"B ties with A: A keeps it", [](auto&, auto*, auto*, auto* b) { b->transform().SetPosition({12, 0, 0}); }, 0, 2},
        {"A's parent moves",
         [](TargetChoice& t, auto* me, auto* a, auto*) {
             SceneObject* holder = t.field->CreateChild("Holder");
             a->gameObject()->SetParent(holder, true);
             ASSERT_EQ(me->GetCollideCharClass_Func(5), a);  // settled again, A's figure kept alone
             holder->transform().SetLocalPosition({3, 0, 0});
         },
         1, 2},
        {"the chooser passes A", [](auto&, auto* me, auto*, auto*) { me->transform().SetPosition({12.5f, 0, 0}); }, 1, 2},
        {"the chooser passes both", [](auto&, auto* me, auto*, auto*) { me->transform().SetPosition({20, 0, 0}); }, -1, 2},
        {"A falls", [](auto&, auto*, auto* a, auto*) { a->isAlive = false; }, 1, 1},
        {"A falls and rises", [](auto&, auto*, auto* a, auto*) { a->isAlive = false; a->isAlive = true; }, 0, 2},
        {"A goes back to the pool",
         [](TargetChoice& t, auto*, auto* a, auto*) { t.pool.Free_Func(a->gameObject()); }, 1, 1},
        {"A leaves the list", [](auto&, auto* me, auto*, auto*) { me->contactCharClassList.erase(me->contactCharClassList.begin()); }, 1, 1},
        {"the list is emptied", [](auto&, auto* me, auto*, auto*) { me->contactCharClassList.clear(); }, -1, 0},
        {"a nearer one joins",
         [](TargetChoice& t, auto* me, auto*, auto*) {
             me->contactCharClassList.push_back(t.Draw(true, 0, {10.5f, 0, 0}));
             me->contactCharClassList[2]->isAlive = true;
         },
         2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit_Script* me = Draw(false, 0, {10, 0, 0});
        Unit_Script* a = Draw(true, 0, {12, 0, 0});
        Unit_Script* b = Draw(true, 0, {13, 0, 0});
        me->isAlive = a->isAlive = b->isAlive = true;
        me->contactCharClassList.push_back(a);
        me->contactCharClassList.push_back(b);
        ASSERT_EQ(me->GetCollideCharClass_Func(5), a);
        c.change(*this, me, a, b);
        const ContactList& list = me->contactCharClassList;
        Character_Script* const want[] = {a, b, list.size() > 2 ? list[2].Get() : nullptr};
        Character_Script* got = me->GetCollideCharClass_Func(5);
        if (c.chosen < 0) {
            EXPECT_EQ(got, nullptr);
        } else {
            EXPECT_EQ(got, want[c.chosen]);
            EXPECT_EQ(me->contactCharClassList.front(), got);
        }
        EXPECT_EQ(me->contactCharClassList.size(), c.listAfter);
        EXPECT_EQ(me->GetCollideCharClass_Func(5), got) << "asked again with nothing changed";
        me->contactCharClassList.clear();
        for (Unit_Script* u : {me, a, b})
            if (u->gameObject()->activeSelf()) pool.Free_Func(u->gameObject());
    }
}

TEST_F(TargetChoice, AChoiceOutOfReachIsKeptForALongerReach) {
    Unit_Script* me = Draw(false, 0, {10, 0, 0});
    Unit_Script* a = Draw(true, 0, {11, 0, 0});
    Unit_Script* b = Draw(true, 0, {14, 0, 0});
    me->isAlive = a->isAlive = b->isAlive = true;
    me->contactCharClassList = {b, a};
    EXPECT_EQ(me->GetCollideCharClass_Func(0.5f), nullptr);
    EXPECT_EQ(me->contactCharClassList.front(), b) << "no swap without a target";
    EXPECT_EQ(me->GetCollideCharClass_Func(2), a);
    EXPECT_EQ(me->contactCharClassList.front(), a);
    EXPECT_EQ(me->contactCharClassList[1], b);
}

TEST_F(TargetChoice, ContactsThatLeaveKeepTheOthersInTheOrderTheyCame) {
    // A is chosen first and leaves (as its exit would take it). The list reads as if A had been
    // taken out at once, and the next choice (D, the nearest left) changes places with the first
    // in that order, B; then C leaves from between them.
    Unit_Script* me = Draw(false, 0, {10, 0, 0});
    Unit_Script* a = Draw(true, 0, {11, 0, 0});
    Unit_Script* b = Draw(true, 0, {15, 0, 0});
    Unit_Script* c = Draw(true, 0, {14, 0, 0});
    Unit_Script* d = Draw(true, 0, {12, 0, 0});
    Unit_Script* e = Draw(true, 0, {16, 0, 0});
    for (Unit_Script* u : {me, a, b, c, d, e}) u->isAlive = true;
    me->contactCharClassList = {a, b, c, d, e};
    ASSERT_EQ(me->GetCollideCharClass_Func(5), a);
    auto order = [me] {
        std::vector<Character_Script*> got;
        for (const CharacterRef& r : me->contactCharClassList) got.push_back(r.Get());
        return got;
    };
    me->OnTriggerExit(a->sphereCol);
    EXPECT_EQ(me->contactCharClassList.size(), 4u);
    EXPECT_EQ(order(), (std::vector<Character_Script*>{b, c, d, e}));
    EXPECT_EQ(me->contactCharClassList.front(), b);
    EXPECT_EQ(me->GetCollideCharClass_Func(5), d);
    EXPECT_EQ(order(), (std::vector<Character_Script*>{d, c, b, e}));
    me->OnTriggerExit(c->sphereCol);
    EXPECT_EQ(me->contactCharClassList[1], b);
    EXPECT_EQ(me->contactCharClassList[2], e);
    // Ties go to the earlier in that order: e steps level with b, and d leaves the front.
    e->transform().SetPosition({15, 0, 0});
    me->OnTriggerExit(d->sphereCol);
    EXPECT_EQ(me->GetCollideCharClass_Func(5), b);
    EXPECT_EQ(order(), (std::vector<Character_Script*>{b, e}));
}

// A fresh look at the list, as a walk sees it: the nearest in front among those alive, ties to
// the earlier.
Character_Script* Nearest(const Character_Script* me) {
    const float x = me->transform().position().x;
    Character_Script* best = nullptr;
    float bestDistance = 0;
    for (const CharacterRef& r : me->contactCharClassList) {
        Character_Script* c = r.Get();
        if (!c || !c->isAlive || c->transform().position().x < x) continue;
        const float d = std::fabs(c->transform().position().x - x);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

// Longer lists than the choice keeps successors for: the front falling one by one, fighters that
// tie, step out and back in, and the chooser walking on. After each change the choice must be
// what a fresh look finds.
TEST_F(TargetChoice, LongListsAnswerAsAFreshLookAfterEveryChange) {
    using Change = std::function<void(Unit_Script* me, std::vector<Unit_Script*>& m)>;
    auto fall = [](std::size_t i) { return [i](auto*, auto& m) { m[i]->isAlive = false; }; };
    auto place = [](std::size_t i, float x) { return [i, x](auto*, auto& m) { m[i]->transform().SetPosition({x, 0, 0}); }; };
    struct Case {
        const char* what;
        std::vector<float> xs;  // the monsters, in the order they were met
        std::vector<Change> changes;
    } cases[] = {
        {"the front falls one by one", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         {fall(0), fall(1), fall(2), fall(3), fall(4), fall(5), fall(6), fall(7), fall(8), fall(9)}},
        {"the front falls from the far end of the list", {22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11},
         {fall(11), fall(10), fall(9), fall(8), fall(7), fall(6), fall(5), fall(4), fall(3)}},
        {"all in step: each fall goes to the next met", std::vector<float>(12, 12.f),
         {fall(0), fall(5), fall(1), fall(2), fall(3), fall(4), fall(6), fall(7), fall(8), fall(9)}},
        {"one in step steps out and back, then those met before it fall", std::vector<float>(12, 12.f),
         {place(3, 13), place(3, 12), fall(0), fall(1), fall(2), fall(4)}},
        {"one far behind the kept steps to the front", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         {place(10, 10.5f), fall(10), place(11, 11.5f), fall(0)}},
        {"the nearest steps back behind all others", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         {place(0, 30), fall(1), place(2, 9), fall(3)}},
        {"the chooser walks on through the pile", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22},
         {[](auto* me, auto&) { me->transform().SetPosition({12.5f, 0, 0}); },
          [](auto* me, auto&) { me->transform().SetPosition({17.25f, 0, 0}); }, fall(8),
          [](auto* me, auto&) { me->transform().SetPosition({20.5f, 0, 0}); },
          [](auto* me, auto&) { me->transform().SetPosition({19, 0, 0}); }}},
        {"the chooser walks on among fighters in step", {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 15, 15},
         {[](auto* me, auto&) { me->transform().SetPosition({13, 0, 0}); }, fall(0), fall(1),
          [](auto* me, auto&) { me->transform().SetPosition({14.5f, 0, 0}); }, fall(10)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CrossCheck check;
        Unit_Script* me = Draw(false, 0, {10, 0, 0});
        me->isAlive = true;
        std::vector<Unit_Script*> m;
        for (float x : c.xs) {
            m.push_back(Draw(true, 0, {x, 0, 0}));
            m.back()->isAlive = true;
            me->contactCharClassList.push_back(m.back());
        }
        ASSERT_EQ(me->GetCollideCharClass_Func(100), Nearest(me));
        for (std::size_t k = 0; k < c.changes.size(); ++k) {
            SCOPED_TRACE(k);
            c.changes[k](me, m);
            Character_Script* want = Nearest(me);
            EXPECT_EQ(me->GetCollideCharClass_Func(100), want);
            if (want) {
                EXPECT_EQ(me->contactCharClassList.front(), want);
            }
        }
        EXPECT_EQ(Character_Script::contactCheckMisses, 0);
        me->contactCharClassList.clear();
        pool.Free_Func(me->gameObject());
        for (Unit_Script* u : m) pool.Free_Func(u->gameObject());
    }
}

// Real battles and crowded fields: the kept choice, wherever one was used, equals the full walk.
TEST(TargetChoiceInBattle, TheKeptChoiceAlwaysEqualsAFullLook) {
    CrossCheck check;
    {
        // Long enough for reinforcements marching in step to tie for the front many times over.
        CharacterField field(200, true);
        ASSERT_TRUE(field.ok());
        LogCapture log;
        for (int f = 0; f < 150 * CharacterField::kFramesPerSecond; ++f) field.Frame();
        EXPECT_GT(field.kills(), 0);
    }
    EXPECT_FALSE(SimOutput(40, 3, 2).empty());
    EXPECT_GT(Character_Script::contactChecks, 1000) << "kept choices were used";
    EXPECT_EQ(Character_Script::contactCheckMisses, 0);
}

}  // namespace
