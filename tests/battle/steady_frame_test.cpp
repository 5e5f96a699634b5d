// A running battle allocates nothing once it is warm: characters fight, die and are replaced
// from the pool, sounds play, and no frame calls operator new. Small, real and crowded fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "battle/Battle_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "platform/frame_allocator.h"
#include "platform/trigger.h"
#include "support/game_fixture.h"
#include "characters/ObjectPool_Manager.h"
#include "support/alloc_count.h"
#include "support/character_field.h"

namespace {

struct FieldCase {
    int characters;
    bool oneFront;
};

class SteadyFrame : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SteadyFrame, NoFrameAllocatesOnceTheBattleIsWarm) {
    const FieldCase c = GetParam();
    std::unique_ptr<CharacterField> field;
    {
        LogCapture quiet;
        field = std::make_unique<CharacterField>(c.characters, c.oneFront);
    }
    ASSERT_TRUE(field->ok());
    LogCapture log;
    constexpr int kFps = CharacterField::kFramesPerSecond;
    // Warm-up: thirty seconds, as in the characters benchmark; no quiet spell is waited for. A
    // crowded front keeps meeting larger crowds after that (the pile of 800 fighters on one front
    // grows for some forty seconds, past what any one copy has met), so a minute of fighting
    // after it shows what a long fight allocates.
    for (int f = 0; f < 30 * kFps; ++f) field->Frame();
    const int replacedBefore = field->replaced();
    // The largest room of the fighters' partner and contact lists: a crowd is given the room the
    // field can need before this, not a little more each time it outgrows it (frames in which a
    // pool grows are left out below, and these must not grow there either).
    auto rooms = [&] {
        std::pair<std::size_t, std::size_t> most{};
        for (std::size_t i = 0; i < field->fighters(); ++i) {
            const Unit_Script& u = field->fighter(i);
            if (u.sphereCol) most.first = std::max(most.first, u.sphereCol->touching().capacity());
            most.second = std::max(most.second, u.contactCharClassList.capacity());
        }
        return most;
    };
    const auto roomsBefore = rooms();
    std::string allocating;
    std::size_t total = 0;
    int growthFrames = 0;
    for (int f = 0; f < 60 * kFps; ++f) {
        const std::size_t before = AllocCount::Now();
        const std::int64_t copiesBefore = ObjectPool_Manager::Instance->copiesMade();
        const std::size_t framesBefore = FrameAllocator::HeapBlocks();
        field->Frame();
        const std::size_t n = AllocCount::Now() - before;
        // A pool past its size makes one copy per extra draw, as authored, and the routine frames
        // double their store at a new peak of routines at once: that frame may allocate.
        if (ObjectPool_Manager::Instance->copiesMade() != copiesBefore || FrameAllocator::HeapBlocks() != framesBefore) {
            ++growthFrames;
            continue;
        }
        total += n;
        if (n && allocating.size() < 200) allocating += " frame " + std::to_string(f) + ": " + std::to_string(n) + ";";
    }
    EXPECT_EQ(total, 0u) << "allocating frames:" << allocating;
    EXPECT_EQ(rooms(), roomsBefore) << "partner and contact lists grew during the fight";
    // Growth stays rare: at most one frame in a hundred of the minute is left out.
    EXPECT_LE(growthFrames * 100, 60 * kFps) << "pools still growing: the warm-up is too short to call this steady";
    EXPECT_GT(field->replaced(), replacedBefore) << "characters died and came back from the pool meanwhile";
    // Every fallen fighter was replaced by one of its own: the field is as full as it says.
    std::set<const Unit_Script*> distinct;
    int living = 0;
    for (std::size_t i = 0; i < field->fighters(); ++i) {
        distinct.insert(&field->fighter(i));
        living += field->fighter(i).isAlive ? 1 : 0;
    }
    EXPECT_EQ(distinct.size(), field->fighters()) << "two places of the field hold one fighter";
    EXPECT_EQ(living, c.characters);
    EXPECT_TRUE(log.Bugs().empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, SteadyFrame,
                         ::testing::Values(FieldCase{40, false}, FieldCase{400, false}, FieldCase{800, false},
                                           FieldCase{40, true}, FieldCase{200, true}, FieldCase{400, true}, FieldCase{800, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.characters) +
                                    (info.param.oneFront ? "OnOneFront" : "InLanes");
                         });

// The real game: a battle entered through the game, held at the front so it never ends.
TEST(SteadyBattle, AWarmedUpBattleFrameAllocatesNothing) {
    TempDir dir;
    GameFixture game(dir, "en");
    Battle_Manager& bm = *Battle_Manager::Instance;
    Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, 2);  // stage 3: two unit kinds
    for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
    ASSERT_EQ(bm.battleState(), BattleState::Play);
    // Neither side can win: the fight goes on at the front for the whole measurement.
    bm.playerClass->healthPoint_Max = bm.playerClass->healthPoint_Recent = 1e9f;
    bm.chickenHouseClass->healthPoint_Max = bm.chickenHouseClass->healthPoint_Recent = 1e9f;
    // Warm-up: pools, queues and lists reach their size; it lasts until ten seconds pass without
    // growth (at most five minutes), as the field's does.
    game.engine().RunFrames(60 * 60, 16667);
    for (int quiet = 0, f = 0; quiet < 600 && f < 300 * 60; ++f) {
        const std::size_t before = AllocCount::Now();
        game.engine().RunFrame(16667);
        quiet = AllocCount::Now() == before ? quiet + 1 : 0;
    }
    ASSERT_EQ(bm.battleState(), BattleState::Play);

    const std::size_t before = AllocCount::Now();
    const int frames = 30 * 60;
    game.engine().RunFrames(frames, 16667);
    const std::size_t allocations = AllocCount::Now() - before;
    EXPECT_EQ(bm.battleState(), BattleState::Play);
    EXPECT_GT(bm.killCount, 0) << "the battle was not fighting";
    EXPECT_EQ(allocations, 0u) << "in " << frames << " frames";
}

}  // namespace
