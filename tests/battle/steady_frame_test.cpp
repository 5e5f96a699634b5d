// The engine's promise for a running battle: once warmed up, a frame allocates nothing on the
// heap (the benchmark prints the same figure for crowds of 40 and 400).
#include <gtest/gtest.h>

#include "battle/Battle_Manager.h"
#include "battle/ChickenHouse_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "support/alloc_counter.h"
#include "support/game_fixture.h"

namespace {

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
    game.engine().RunFrames(60 * 60, 16667);  // warm-up: pools, queues and lists reach their size
    ASSERT_EQ(bm.battleState(), BattleState::Play);

    const std::size_t before = AllocCounter::Count();
    const int frames = 30 * 60;
    game.engine().RunFrames(frames, 16667);
    const std::size_t allocations = AllocCounter::Count() - before;
    EXPECT_EQ(bm.battleState(), BattleState::Play);
    EXPECT_GT(bm.killCount, 0) << "the battle was not fighting";
    EXPECT_EQ(allocations, 0u) << "in " << frames << " frames";
}

}  // namespace
