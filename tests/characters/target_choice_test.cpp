// A fighter's choice of target is kept between calls while nothing it rests on changes. These
// check that each such change is noticed (a kept choice that missed one would strike the wrong
// fighter or one already gone), and that over real battles the kept choice always equals what a
// walk of the whole contact list gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/sim.h"
#include "characters/arena.h"
#include "platform/log.h"
#include "support/character_field.h"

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
    {
        SimOptions o;
        o.stage = 40;
        o.seed = 3;
        o.battles = 2;
        o.skills = true;
        LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_EQ(RunSim(o), 0);
        EXPECT_FALSE(testing::internal::GetCapturedStdout().empty());
    }
    EXPECT_GT(Character_Script::contactChecks, 1000) << "kept choices were used";
    EXPECT_EQ(Character_Script::contactCheckMisses, 0);
}

}  // namespace
