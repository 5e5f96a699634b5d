// The hero on a battle field built from the game's own content: walking and its limits, orders
// against the attack routine, the x marks, the shield, movement holds, keys, the per-strike
// critical roll and death.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Battle_Manager.h"
#include "characters/combat_world.h"
#include "characters/Player_Script.h"
#include "scene/HeroTemplate.h"
#include "platform/input.h"
#include "platform/log.h"

namespace {

constexpr float kFrame = 1.f / 60;

// The hero comes from its template in the registry, built beside the shells and effects.
Player_Script* PlaceHero(CombatWorld& w, const TemplateRegistry& built) { return InstantiateHero(built, w.field); }

// The battle instances are statics that outlive a test, while the world, the hero and the battles
// made here belong to one test. Each test places the hero with EnterAt, gives it orders and then
// advances the engine, since walking and strikes only show once frames have run.
class HeroTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so hero() can dereference the pointer
    // without checking it.
    void SetUp() override { ASSERT_NE(hero_, nullptr); }
    // Runs before the fixture's members are destroyed, so neither static still points at a battle
    // in this scene while the world goes down or when the next test starts.
    void TearDown() override {
        Battle_Manager::Instance = nullptr;
        BattleLink_Parent::Instance = nullptr;
    }

    Player_Script& hero() { return *hero_; }
    float X() { return hero().transform().position().x; }
    void EnterAt(float x) {
        hero().transform().SetPosition({x, 0, 0});
        hero().BattleEnter_Func();
    }
    // Tests that need a battle call this before EnterAt, so the hero finds it from its first
    // frame.
    Battle_Manager* AddBattle(BattleType type) {
        Battle_Manager* b = w.engine.scene().Create("Battle_Manager")->AddComponent<Battle_Manager>();
        b->battleType = type;
        Battle_Manager::Instance = b;
        BattleLink_Parent::Instance = b;  // the hero reaches it through the link
        return b;
    }
    // Advances one frame at a time and stops on the first frame strictly past x, so the overshoot
    // is less than one step. The cap of 5000 frames lets a hero that never gets there fail the
    // checks that follow instead of hanging the run.
    void RunUntilX(float x) {
        for (int i = 0; i < 5000 && X() <= x; ++i) w.engine.RunFrames(1);
    }

    // Must stay declared above w: members are initialized in declaration order, and building w
    // runs the callback that fills this pointer. Declared below, it would be reset to null
    // afterwards.
    Player_Script* hero_ = nullptr;
    CombatWorld w{2, [this](CombatWorld& world, const TemplateRegistry& built) { hero_ = PlaceHero(world, built); }};
};

TEST_F(HeroTest, WalkingRightStopsOneUnitShortOfAnEnemyLeftStopsAtThreeWhateverStandsInTheWay) {
    EnterAt(10);
    StandingFighter* ahead = w.AddFighter("Ahead", GroupType::Enemy, 20);
    hero().MoveRight_Func();
    w.Run(5);
    const float step = hero().moveSpeed * kFrame;
    EXPECT_LE(20 - X(), 1.f);
    // The hero halts on the first frame that brings the gap to 1 or less, so it can be short of 1
    // by at most one step. With a moveSpeed of 6 the step is 0.1 and the gap ends between 0.9 and
    // 1; the 1e-4 absorbs float rounding.
    EXPECT_GT(20 - X(), 1.f - step - 1e-4f);
    EXPECT_EQ(hero().charState, CharacterState::Move);  // held, but still under orders
    EXPECT_TRUE(ahead->hits.empty());

    // Stands between the hero, now near 19, and the left limit, so reaching 3 proves that the walk
    // left went through an enemy.
    w.AddFighter("OnTheWayLeft", GroupType::Enemy, 12);
    hero().MoveLeft_Func();
    w.Run(5);
    EXPECT_FLOAT_EQ(X(), 3.f);
    EXPECT_FLOAT_EQ(hero().transform().position().y, 0.f);
}

TEST_F(HeroTest, AnOrderKeepsTheHeroWalkingAndReleasingItStartsTheStrike) {
    EnterAt(17);
    // Without criticals the single hit below must equal attackValue exactly.
    hero().criticalPercent = 0;
    StandingFighter* enemy = w.AddFighter("Enemy", GroupType::Enemy, 20);
    hero().MoveRight_Func();
    w.Run(3);
    EXPECT_EQ(hero().charState, CharacterState::Move);
    EXPECT_TRUE(hero().animator->IsInState("Move"));
    EXPECT_TRUE(enemy->hits.empty());

    // The enemy has been in reach all along; only the order held the strike back.
    hero().MoveOver_Func();
    w.engine.RunFrames(3);
    EXPECT_EQ(hero().charState, CharacterState::Attack);
    w.Run(1);
    ASSERT_EQ(enemy->hits.size(), 1u);
    EXPECT_FLOAT_EQ(enemy->hits[0], hero().attackValue);
}

struct MarkCase {
    BattleType type;
    bool releases;
};

class HeroMarksTest : public HeroTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(HeroMarksTest, StepsPastTheMarksReleaseWavesOnANormalBattleOnly) {
    const MarkCase c = GetParam();
    Battle_Manager* battle = AddBattle(c.type);
    EnterAt(35);
    hero().MoveRight_Func();
    // Writes the released waves as text, mid-boss before boss within a level and levels ascending.
    // After the second mark, levels 1 and 2 of the first array and 3 and 4 of the second are set,
    // which reads "M1M2B3B4".
    auto waves = [&] {
        std::string s;
        for (int level = 0; level < 6; ++level) {
            if (battle->isSpawnWaveArrMidBoss[static_cast<std::size_t>(level)]) s += "M" + std::to_string(level);
            if (battle->isSpawnWaveArr[static_cast<std::size_t>(level)]) s += "B" + std::to_string(level);
        }
        return s;
    };
    // Each wave comes with the first step past its mark, not before.
    const char* expected[3] = {"M2B3", "M1M2B3B4", "M0M1M2B3B4B5"};
    std::string before;
    for (int m = 0; m < 3; ++m) {
        const float mark = 40.f + 20.f * static_cast<float>(m);
        // Half a unit short of the mark, the flags must still read as they did after the previous
        // one. This needs a step below 0.5, or the overshoot could already cross the mark.
        RunUntilX(mark - 0.5f);
        EXPECT_EQ(waves(), before) << "before x " << mark;
        RunUntilX(mark);
        // The flags add up from mark to mark, so each expected text contains the earlier waves
        // too. For a battle that releases none it stays empty throughout.
        before = c.releases ? expected[m] : "";
        EXPECT_EQ(waves(), before) << "past x " << mark;
    }
}

INSTANTIATE_TEST_SUITE_P(BattleTypes, HeroMarksTest,
                         testing::Values(MarkCase{BattleType::Normal, true}, MarkCase{BattleType::Special, false}));

TEST_F(HeroTest, AShieldTakesTheWholeHitAndTheNextHitGoesToHealth) {
    EnterAt(10);
    const float health = hero().healthPoint_Recent;
    SceneObject* group = hero().shieldGroupTrf->gameObject();

    hero().SetShield_Func(10);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FLOAT_EQ(hero().shieldGaugeTrf->localScale().x, 1.f);

    hero().Damaged_Func(25);
    // 10 - 25 leaves -15: the excess stays on the shield value and is not passed on to health. The
    // second hit then finds no shield left and takes its full 25 from health.
    EXPECT_FLOAT_EQ(hero().shieldValue_Recent, -15.f);
    EXPECT_FALSE(group->activeSelf());
    EXPECT_FLOAT_EQ(hero().shieldGaugeTrf->localScale().x, 0.f);
    EXPECT_FLOAT_EQ(hero().healthPoint_Recent, health);

    hero().Damaged_Func(25);
    EXPECT_FLOAT_EQ(hero().healthPoint_Recent, health - 25);
    EXPECT_FLOAT_EQ(hero().shieldValue_Recent, -15.f);
}

TEST_F(HeroTest, ClearingAShieldNeverGrantedDrawsAnEmptyHiddenBar) {
    EnterAt(10);
    hero().SetShield_Func(-5);  // changes nothing
    hero().SetShield_Func(0);
    EXPECT_FALSE(hero().shieldGroupTrf->gameObject()->activeSelf());
    // With nothing ever granted, a fill ratio would be 0 / 0; a NaN would fail these comparisons.
    EXPECT_FLOAT_EQ(hero().shieldGaugeTrf->localScale().x, 0.f);
    EXPECT_FLOAT_EQ(hero().shieldGaugeTrf->localPosition().x, 0.35f);
    EXPECT_FLOAT_EQ(hero().shieldValue_Recent, 0.f);
}

TEST_F(HeroTest, ReleasingAHoldNeverPlacedLogsAndBlocksInputUntilAHoldEvensIt) {
    EnterAt(10);
    LogCapture log;
    hero().SetControlOut_Func(false);
    // Holds are a count, not a flag: false takes one off and true adds one. Orders work only at
    // exactly 0, so -1 blocks them just as a hold does.
    EXPECT_EQ(hero().isControlOutCount_Player, -1);
    EXPECT_EQ(log.Bugs(), std::vector<std::string>{"Bug : 플레이어 상태가 비정상입니다."});

    hero().MoveRight_Func();
    w.Run(0.5f);
    EXPECT_FLOAT_EQ(X(), 10.f);

    hero().SetControlOut_Func(true);
    EXPECT_EQ(hero().isControlOutCount_Player, 0);
    hero().MoveRight_Func();
    w.Run(0.5f);
    EXPECT_GT(X(), 10.f);
    // Still the one message from the release; evening the count out logs nothing more.
    EXPECT_EQ(log.Bugs().size(), 1u);
}

TEST_F(HeroTest, KeysWalkTheHeroOnlyAfterTheFirstBattleEntryAndWhileNoHoldIsOn) {
    Input& input = w.engine.input();
    hero().transform().SetPosition({10, 0, 0});
    // Pressed once and not released until later, so the same key press is what starts the walk
    // after battle entry.
    input.QueueKeyDown(KeyCode::D);
    w.Run(0.5f);
    EXPECT_FLOAT_EQ(X(), 10.f);

    hero().BattleEnter_Func();
    w.Run(0.5f);
    EXPECT_EQ(hero().moveDir, Player_Script::MoveDir::Right);
    const float afterD = X();
    EXPECT_GT(afterD, 10.f);

    input.QueueKeyUp(KeyCode::D);
    w.engine.RunFrames(1);
    EXPECT_EQ(hero().moveDir, Player_Script::MoveDir::None);

    // A skill's hold: keys are ignored, but the skill still drives the hero.
    hero().SetControlOut_Func(true);
    input.QueueKeyDown(KeyCode::A);
    w.Run(0.5f);
    EXPECT_EQ(hero().moveDir, Player_Script::MoveDir::None);
    EXPECT_FLOAT_EQ(X(), afterD);
    hero().SetMove_Func(Player_Script::MoveDir::Right, 2);
    w.Run(0.5f);
    EXPECT_GT(X(), afterD);
    EXPECT_EQ(hero().moveDir, Player_Script::MoveDir::Right);

    hero().SetControlOut_Func(false);
    w.engine.RunFrames(1);
    EXPECT_EQ(hero().moveDir, Player_Script::MoveDir::Left);  // A is still held
}

TEST_F(HeroTest, EveryStrikeRollsItsOwnCritical) {
    EnterAt(10);
    // Knock-back would push the enemy away and cut short the run of strikes that the counts below
    // rely on.
    hero().knockBackData.isHave = false;  // the target stays in reach
    hero().criticalPercent = 50;
    hero().criticalBonus = 2;
    StandingFighter* enemy = w.AddFighter("Enemy", GroupType::Enemy, 11);
    w.Run(12);
    ASSERT_GE(enemy->hits.size(), 8u);
    const float normal = hero().attackValue, critical = hero().attackValue * 2;
    // Exact comparison works because doubling a float is exact. A single roll shared by all
    // strikes would give only one of the two values and fail a count below.
    for (float h : enemy->hits) EXPECT_TRUE(h == normal || h == critical) << h;
    EXPECT_NE(std::count(enemy->hits.begin(), enemy->hits.end(), normal), 0);
    EXPECT_NE(std::count(enemy->hits.begin(), enemy->hits.end(), critical), 0);
}

TEST_F(HeroTest, DeathHidesTheHeroBurstsTenEffectsAroundItAndLosesTheBattle) {
    Battle_Manager* battle = AddBattle(BattleType::Normal);
    EnterAt(10);
    hero().Damaged_Func(hero().healthPoint_Recent);  // exactly 0 left kills
    EXPECT_FALSE(hero().isAlive);
    EXPECT_EQ(hero().charState, CharacterState::Die);
    EXPECT_FALSE(hero().hpRend_Group->gameObject()->activeSelf());
    EXPECT_FALSE(hero().rendGroupObj->activeSelf());
    EXPECT_FALSE(hero().sphereCol->enabled());
    EXPECT_EQ(battle->battleState(), BattleState::Result);

    const std::string poof = hero().effectData_Die.effectObj->name();
    // 12 frames are 0.2 s, by which time all ten copies must be out and none put away yet.
    w.engine.RunFrames(12);
    std::vector<SceneObject*> shown = w.ShownCopies(poof);
    ASSERT_EQ(shown.size(), 10u);
    for (SceneObject* e : shown) {
        Vector3 p = e->transform().position();
        // The bound is per axis, so the copies may fill a square reaching one unit each way from
        // the hero.
        EXPECT_LE(std::fabs(p.x - 10), 1.f);
        EXPECT_LE(std::fabs(p.y), 1.f);
    }

    // The battle is over: orders no longer walk the hero.
    hero().SetMove_Func(Player_Script::MoveDir::Right, 5);
    w.Run(0.5f);
    EXPECT_FLOAT_EQ(X(), 10.f);
}

TEST_F(HeroTest, LobbyEntryClearsHoldsAndWalksInPlace) {
    EnterAt(10);
    hero().SetControlOut_Func(true);
    // Two holds would need two releases; entering the lobby must bring the count to 0 at once.
    hero().SetControlOut_Func(true);
    hero().LobbyEnter_Func();
    EXPECT_EQ(hero().isControlOutCount_Player, 0);
    EXPECT_EQ(hero().charState, CharacterState::Move);
    EXPECT_FALSE(hero().hpRend_Group->gameObject()->activeSelf());
    EXPECT_TRUE(hero().rendGroupObj->activeSelf());
    EXPECT_TRUE(hero().animator->IsInState("Move"));
}

}  // namespace
