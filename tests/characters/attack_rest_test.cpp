// A fighter striking on at the same target lets its attack check rest instead of looking again
// every frame. Resting must change nothing: whatever the check reads wakes it in its place among
// the frame's routines. Each case here plays the same moments twice, once with resting allowed
// and once with a look every frame, and the two must agree frame by frame.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "characters/arena.h"
#include "platform/log.h"
#include "support/character_field.h"
#include "support/sim_output.h"

namespace {

struct MayRest {
    explicit MayRest(bool allowed) { Character_Script::attackCheckMayRest = allowed; }
    ~MayRest() { Character_Script::attackCheckMayRest = true; }
};

// One fresh game per play.
struct Play : Arena {
    void TestBody() override {}
};

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct Moment {
    const char* what;
    std::function<void(Play&, Unit_Script* me, Unit_Script* target)> change;
};

// How the chooser stands when the change comes: striking at a monster in reach, or walking on
// away from one behind it.
enum class Setup { Striking, WalkingPastOneBehind };

// What the chooser does over the frames after the change: its state, control, x and target.
std::vector<std::string> Trace(const Moment& m, bool rest, std::int64_t& restsBefore, Setup setup) {
    MayRest allowed(rest);
    Play p;
    Unit_Script* me = p.Land(false, 0, {10, 0, 0});
    const float at = setup == Setup::Striking ? 0.5f : -0.5f;
    Unit_Script* target = p.Land(true, 0, {10 + at * me->attackRange, 0, 0});
    const std::int64_t start = Character_Script::attackCheckRests;
    p.Frames(30);  // engaged and striking, or walking away from the monster behind (still in contact)
    if (setup == Setup::WalkingPastOneBehind) {
        EXPECT_EQ(me->charState, CharacterState::Move);
        EXPECT_EQ(me->contactCharClassList.size(), 1u) << "the monster behind is still a contact";
    }
    restsBefore = Character_Script::attackCheckRests - start;
    m.change(p, me, target);
    std::vector<std::string> trace;
    for (int f = 0; f < 90; ++f) {
        p.Frames(1);
        const Character_Script* front = me->contactCharClassList.empty() ? nullptr : me->contactCharClassList.front().Get();
        trace.push_back(std::to_string(static_cast<int>(me->charState)) + (me->isControlOut ? " out " : " in ") +
                        std::to_string(Bits(me->transform().position().x)) + " " +
                        (front == target ? "target" : front ? "other" : "none") + " " +
                        std::to_string(Bits(me->healthPoint_Recent)) + " " + std::to_string(Bits(target->healthPoint_Recent)));
    }
    return trace;
}

template <std::size_t N>
void ExpectRestingChangesNothing(const Moment (&moments)[N], Setup setup) {
    LogCapture quiet;
    for (const Moment& m : moments) {
        std::int64_t rests = 0, ignored = 0;
        const std::vector<std::string> resting = Trace(m, true, rests, setup);
        const std::vector<std::string> looking = Trace(m, false, ignored, setup);
        EXPECT_GT(rests, 0) << m.what << ": the check rested before the change";
        ASSERT_EQ(resting.size(), looking.size());
        for (std::size_t f = 0; f < resting.size(); ++f)
            if (resting[f] != looking[f]) {
                ADD_FAILURE() << m.what << ": frame " << f << " after the change: resting " << resting[f]
                              << ", looking every frame " << looking[f];
                break;
            }
    }
}

TEST(AttackCheckRest, EveryChangeTheCheckReadsWakesItInTime) {
    const Moment moments[] = {
        {"nothing", [](Play&, Unit_Script*, Unit_Script*) {}},
        {"the target falls", [](Play&, Unit_Script*, Unit_Script* t) { t->Die_Func(false); }},
        {"the target goes back to the pool", [](Play& p, Unit_Script*, Unit_Script* t) { p.pool.Free_Func(t->gameObject()); }},
        {"the target steps out of reach",
         [](Play&, Unit_Script* me, Unit_Script* t) { t->transform().SetPosition({10 + 3 * me->attackRange, 0, 0}); }},
        // Still touching, so no exit tells of it: the target is behind the chooser now.
        {"the chooser steps past its target",
         [](Play&, Unit_Script* me, Unit_Script*) { me->transform().SetPosition({10 + 0.6f * me->attackRange, 0, 0}); }},
        {"the chooser's parent moves",
         [](Play& p, Unit_Script* me, Unit_Script*) {
             SceneObject* holder = p.field->CreateChild("Holder");
             me->gameObject()->SetParent(holder, true);
             holder->transform().SetLocalPosition({0.6f * me->attackRange, 0, 0});
         }},
        {"the chooser is pushed back", [](Play&, Unit_Script* me, Unit_Script*) {
             me->transform().SetPosition({10 - 2 * me->attackRange, 0, 0});
         }},
        {"a nearer enemy lands",
         [](Play& p, Unit_Script* me, Unit_Script*) { p.Land(true, 1, {10 + 0.1f * me->attackRange, 0, 0}); }},
        {"the chooser is stunned", [](Play&, Unit_Script* me, Unit_Script*) { me->Stun_Func(); }},
        {"the chooser is made to idle", [](Play&, Unit_Script* me, Unit_Script*) { me->Idle_Func(); }},
        {"the chooser's reach shrinks",
         [](Play& p, Unit_Script* me, Unit_Script*) {
             Unit_Data shorter = p.Record(false, 0);
             shorter.attackRange = 0.1f * me->attackRange;
             me->SetDataByPlayerUnit_Func(shorter);
         }},
    };
    ExpectRestingChangesNothing(moments, Setup::Striking);
}

// A walker with nothing in front rests through its own steps forward; anything that could put a
// fighter in front of it, or stop its walk, wakes it.
TEST(AttackCheckRest, AWalkerWithNothingInFrontWakesForWhatCouldBringOne) {
    const Moment moments[] = {
        {"nothing", [](Play&, Unit_Script*, Unit_Script*) {}},
        {"an enemy lands in reach",
         [](Play& p, Unit_Script* me, Unit_Script*) {
             p.Land(true, 1, {me->transform().position().x + 0.5f * me->attackRange, 0, 0});
         }},
        {"an enemy lands beyond reach",
         [](Play& p, Unit_Script* me, Unit_Script*) {
             p.Land(true, 1, {me->transform().position().x + 2 * me->attackRange, 0, 0});
         }},
        {"the walker is pushed back past the monster behind",
         [](Play&, Unit_Script* me, Unit_Script* behind) {
             me->transform().SetPosition(behind->transform().position() - Vector3{0.3f * me->attackRange, 0, 0});
         }},
        {"the monster behind is put in front",
         [](Play&, Unit_Script* me, Unit_Script* behind) {
             behind->transform().SetPosition(me->transform().position() + Vector3{0.3f * me->attackRange, 0, 0});
         }},
        {"the walker is stunned", [](Play&, Unit_Script* me, Unit_Script*) { me->Stun_Func(); }},
        {"the walker is made to idle", [](Play&, Unit_Script* me, Unit_Script*) { me->Idle_Func(); }},
        // It walks again once the clip has played out to the idle state.
        {"the walker is made to idle during an attack clip",
         [](Play&, Unit_Script* me, Unit_Script*) {
             me->animator->Play("Attack");
             me->Idle_Func();
         }},
        {"the walker falls", [](Play&, Unit_Script* me, Unit_Script*) { me->Die_Func(false); }},
    };
    ExpectRestingChangesNothing(moments, Setup::WalkingPastOneBehind);
}

// Every fighter's state, place and health after each frame, folded into one number per frame.
std::vector<std::uint64_t> FieldTrace(int characters, bool oneFront, int seconds, bool rest) {
    MayRest allowed(rest);
    CharacterField field(characters, oneFront);
    EXPECT_TRUE(field.ok());
    LogCapture quiet;
    std::vector<std::uint64_t> trace;
    for (int f = 0; f < seconds * CharacterField::kFramesPerSecond; ++f) {
        field.Frame();
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        for (std::size_t i = 0; i < field.fighters(); ++i) {
            const Unit_Script& u = field.fighter(i);
            mix(static_cast<std::uint64_t>(u.charState));
            mix(Bits(u.transform().position().x));
            mix(Bits(u.healthPoint_Recent));
        }
        trace.push_back(h);
    }
    return trace;
}

TEST(AttackCheckRest, CrowdedFieldsAndBattlesPlayAsWithALookEveryFrame) {
    for (const bool oneFront : {true, false}) {
        const std::int64_t before = Character_Script::attackCheckRests;
        const auto resting = FieldTrace(oneFront ? 200 : 400, oneFront, 40, true);
        EXPECT_GT(Character_Script::attackCheckRests - before, 1000) << "checks rested";
        const auto looking = FieldTrace(oneFront ? 200 : 400, oneFront, 40, false);
        ASSERT_EQ(resting.size(), looking.size());
        for (std::size_t f = 0; f < resting.size(); ++f)
            if (resting[f] != looking[f]) {
                ADD_FAILURE() << (oneFront ? "one front" : "lanes") << ": first difference at frame " << f;
                break;
            }
    }
    auto sim = [](bool rest) {
        MayRest allowed(rest);
        return SimOutput(40, 5, 2);
    };
    const std::string resting = sim(true);
    EXPECT_FALSE(resting.empty());
    EXPECT_EQ(resting, sim(false));
}

}  // namespace
