// The figures a spawned character fights with, as worked numbers: a private copy of the content
// with round figures (unit 0: health 100, attack 20, critical 5 % x 1.5; monster 0: health 200,
// attack 10; growth 0.25 per unit or food level, 0.04 / 0.02 per stage for monsters; one trophy of
// each kind worth a round amount), then level, foods, trophies, failed attempts, stage, battle type
// and role in, and the drawn character's figures out.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "battle/BattleSpawn_Script.h"
#include "battle/Battle_Manager.h"
#include "characters/Player_Script.h"
#include "characters/Unit_Script.h"
#include "data/ContentFixture.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/scene_object.h"
#include "support/game_fixture.h"

namespace {

// Trophy kinds by id, and what one trophy is worth in this content.
constexpr int kHeroHp = 0, kHeroAtk = 1, kHeroCrit = 2, kHeroCritBonus = 3;
constexpr int kUnitHp = 6, kUnitAtk = 7, kUnitCrit = 8, kUnitCritBonus = 9;
constexpr int kMonsterHp = 10, kMonsterAtk = 11;

ContentCopy& RoundContent() {
    static ContentCopy* copy = [] {
        auto* c = new ContentCopy(true);
        c->Edit("units.json", [](nlohmann::json& j) {
            auto& u = j["units"][0];
            u["healthPoint"] = 100.0;
            u["attackValue"] = 20.0;
            u["criticalPercent"] = 5.0;
            u["criticalBonus"] = 1.5;
        });
        c->Edit("monsters.json", [](nlohmann::json& j) {
            auto& m = j["monsters"][0];
            m["healthPoint"] = 200.0;
            m["attackValue"] = 10.0;
        });
        c->Edit("tuning.json", [](nlohmann::json& j) {
            j["growth"]["allyUnit_LevelPerBonus"] = 0.25;
            j["growth"]["enemyMonsterHP_LevelPerBonus"] = 0.04;
            j["growth"]["enemyMonsterAttack_LevelPerBonus"] = 0.02;
        });
        c->Edit("trophies.json", [](nlohmann::json& j) {
            const std::pair<int, double> worth[] = {{kUnitHp, 2},     {kUnitAtk, 4},      {kUnitCrit, 1},
                                                    {kUnitCritBonus, 0.25}, {kMonsterHp, 1}, {kMonsterAtk, 2}};
            for (auto [id, value] : worth) {
                j["trophies"][id]["effectValue"] = value;
                j["trophies"][id]["amountLimit"] = 0;
            }
        });
        return c;
    }();
    return *copy;
}

struct FiguresTest : ::testing::Test {
    TempDir dir;
    GameFixture game{dir, "en", RoundContent().dir()};
    Battle_Manager& bm() { return *Battle_Manager::Instance; }
    Player_Data& profile() { return *Player_Data::Instance; }

    // A new player: the save is emptied while the game is down.
    void FreshStart() {
        game.Stop();
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove_all(entry);
        game.Start();
    }
    void Gain(int trophyID, int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(profile().AddTrophy_Func(trophyID, true));
    }

    struct Drawn {
        float health, attack, critical, criticalBonus;
        MutantType mutant;
    };
    static Drawn Read(const Unit_Script& u) {
        return {u.healthPoint_Max, u.attackValue, u.criticalPercent, u.criticalBonus, u.mutantType};
    }

    // Unit 0 as its spawn point draws it for a battle.
    Drawn DrawUnit() {
        BattleSpawn_Script& s = *bm().spawnClassArr_Ally[0];
        s.ActiveSpawn_Func(BattleType::Normal, 1, false, true);
        Unit_Script* u = s.OnSpawningAlly_Func(false);
        EXPECT_NE(u, nullptr);
        if (!u) return {};
        Drawn d = Read(*u);
        s.KillUnitAll_Func(true);
        game.engine().RunFrames(3, 20000);
        return d;
    }

    enum class Role { Normal, MidBoss, Boss };
    // Monster 0 activated in a role, and the first one its spawn point draws.
    Drawn DrawMonster(Role role, BattleType type, int stage) {
        BattleSpawn_Script& s = *bm().spawnClassArr_Enemy[0];
        switch (role) {
        case Role::Normal:
            s.ActiveSpawn_Func(type, stage, false, false);  // an enemy point's first group comes at once
            for (int i = 0; i < 3 && s.spawnUnitList.empty(); ++i) game.engine().RunFrame(20000);
            break;
        case Role::MidBoss:
            s.ActiveSpawn_MidBossFunc(type, stage, false, false);
            s.OnSpawningEnemy_MidBossFunc();
            break;
        case Role::Boss:
            s.ActiveSpawn_BossFunc(type, stage, false, false);
            s.OnSpawningEnemy_BossFunc();
            break;
        }
        s.Stop_CorFunc();
        EXPECT_FALSE(s.spawnUnitList.empty());
        if (s.spawnUnitList.empty()) return {};
        Drawn d = Read(*s.spawnUnitList.front());
        s.KillUnitAll_Func(true);
        game.engine().RunFrames(5, 20000);
        return d;
    }
};

TEST_F(FiguresTest, UnitFromLevelFoodsAndTrophies) {
    struct Case {
        int level, food0, food1, food2;
        int hpTrophies, atkTrophies, critTrophies, critBonusTrophies;
        float health, attack, critical, criticalBonus;
    } cases[] = {
        {1, 1, 1, 1, 0, 0, 0, 0, 100, 20, 5, 1.5f},
        {3, 1, 1, 1, 0, 0, 0, 0, 150, 30, 5, 1.5f},   // level: +0.25 each
        {3, 2, 1, 1, 0, 0, 0, 0, 175, 30, 5, 1.5f},   // food 0 raises health only
        {1, 1, 3, 1, 0, 0, 0, 0, 100, 30, 5, 1.5f},   // food 1 raises attack only
        {1, 1, 1, 4, 0, 0, 0, 0, 100, 20, 8, 1.5f},   // food 2: a point of critical chance a level
        {3, 2, 1, 1, 5, 0, 0, 0, 192, 30, 5, 1.5f},   // +10 % of 175 = 192.5, a whole number in battle
        {3, 1, 1, 1, 0, 3, 0, 0, 150, 33, 5, 1.5f},   // +12 % of 30 = 33.6
        {1, 1, 1, 1, 0, 0, 4, 0, 100, 20, 9, 1.5f},   // points, added
        {1, 1, 1, 1, 0, 0, 0, 4, 100, 20, 5, 2.5f},   // added to the multiplier
        {3, 2, 2, 3, 5, 3, 4, 4, 192, 39, 11, 2.5f},  // 175 x 1.1; 35 x 1.12 = 39.2; 5 + 2 + 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " foods " << c.food0 << c.food1 << c.food2
                                        << " trophies " << c.hpTrophies << c.atkTrophies << c.critTrophies
                                        << c.critBonusTrophies);
        FreshStart();
        Gain(kUnitHp, c.hpTrophies);
        Gain(kUnitAtk, c.atkTrophies);
        Gain(kUnitCrit, c.critTrophies);
        Gain(kUnitCritBonus, c.critBonusTrophies);
        PlayerUnit_ClassData& u = profile().playerUnitDataArr[0];
        profile().SetUnitFoodLevel_Func(u, 0, static_cast<float>(c.food0), false);
        profile().SetUnitFoodLevel_Func(u, 1, static_cast<float>(c.food1), false);
        profile().SetUnitFoodLevel_Func(u, 2, static_cast<float>(c.food2), false);
        profile().SetUnitLevel_Func(u, static_cast<float>(c.level), false);
        Drawn d = DrawUnit();
        EXPECT_FLOAT_EQ(d.health, c.health);
        EXPECT_FLOAT_EQ(d.attack, c.attack);
        EXPECT_FLOAT_EQ(d.critical, c.critical);
        EXPECT_FLOAT_EQ(d.criticalBonus, c.criticalBonus);
    }
}

TEST_F(FiguresTest, MonsterFromStageTypeRoleFailedAttemptsAndTrophies) {
    struct Case {
        Role role;
        BattleType type;
        int stage, fails, hpTrophies, atkTrophies;
        float health, attack;
    } cases[] = {
        {Role::Normal, BattleType::Normal, 1, 0, 0, 0, 200, 10},
        {Role::Normal, BattleType::Normal, 50, 0, 0, 0, 592, 19.8f},     // no bracket step yet
        {Role::Normal, BattleType::Normal, 51, 0, 0, 0, 700, 25},        // +0.01
        {Role::Normal, BattleType::Normal, 100, 0, 0, 0, 1190, 39.7f},
        {Role::Normal, BattleType::Normal, 101, 0, 0, 0, 1400, 50},      // +0.02
        {Role::Normal, BattleType::Special, 51, 0, 0, 0, 950, 32.5f},    // 1.5 times the growth
        {Role::Normal, BattleType::Normal, 400, 0, 0, 0, 10574, 448.9f}, // +0.09
        {Role::Normal, BattleType::Normal, 401, 0, 0, 0, 11400, 490},    // +0.1
        {Role::Normal, BattleType::Normal, 1, 1, 0, 0, 196, 9.8f},       // 2 % per failed attempt
        {Role::Normal, BattleType::Normal, 1, 5, 0, 0, 180, 9},
        {Role::Normal, BattleType::Normal, 1, 0, 20, 20, 160, 6},        // 20 x 1 %, 20 x 2 %
        {Role::Normal, BattleType::Normal, 1, 5, 20, 20, 144, 5.4f},
        {Role::MidBoss, BattleType::Normal, 1, 0, 0, 0, 1000, 30},       // x5 health, x3 attack
        {Role::MidBoss, BattleType::Normal, 51, 0, 0, 0, 3000, 60},      // no step before 101
        {Role::MidBoss, BattleType::Normal, 100, 0, 0, 0, 4960, 89.4f},
        {Role::MidBoss, BattleType::Normal, 101, 0, 0, 0, 6000, 120},    // +0.01
        {Role::MidBoss, BattleType::Special, 101, 0, 0, 0, 8500, 165},
        {Role::MidBoss, BattleType::Normal, 200, 0, 0, 0, 12940, 268.8f},
        {Role::MidBoss, BattleType::Normal, 201, 0, 0, 0, 17000, 390},   // +0.04
        {Role::MidBoss, BattleType::Normal, 1, 5, 0, 0, 900, 27},        // weakened like every monster
        {Role::MidBoss, BattleType::Normal, 1, 0, 20, 20, 800, 18},
        {Role::Boss, BattleType::Normal, 50, 0, 0, 0, 592, 19.8f},
        {Role::Boss, BattleType::Normal, 51, 0, 0, 0, 1000, 40},         // +0.04
        {Role::Boss, BattleType::Normal, 99, 0, 0, 0, 1768, 68.8f},
        {Role::Boss, BattleType::Normal, 100, 0, 0, 0, 2576, 109},       // +0.08 from 100
        {Role::Boss, BattleType::Special, 51, 0, 0, 0, 1000, 40},        // grows as in a normal battle
        {Role::Boss, BattleType::Normal, 1, 5, 0, 0, 180, 9},
        {Role::Boss, BattleType::Normal, 1, 0, 20, 20, 160, 6},
    };
    int trophiesHp = 0, trophiesAtk = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << static_cast<int>(c.role) << " type " << ToValue(c.type)
                                        << " stage " << c.stage << " fails " << c.fails << " trophies "
                                        << c.hpTrophies << "/" << c.atkTrophies);
        SaveSystem_Manager::Instance->SaveDataStageFailCount(c.fails);
        if (c.hpTrophies != trophiesHp || c.atkTrophies != trophiesAtk) {
            FreshStart();
            Gain(kMonsterHp, c.hpTrophies);
            Gain(kMonsterAtk, c.atkTrophies);
            trophiesHp = c.hpTrophies;
            trophiesAtk = c.atkTrophies;
            SaveSystem_Manager::Instance->SaveDataStageFailCount(c.fails);
        }
        Drawn d = DrawMonster(c.role, c.type, c.stage);
        ASSERT_EQ(d.mutant, MutantType::None) << "a mutant draw: pick another stage";
        EXPECT_NEAR(d.health, c.health, c.health * 1e-5f);
        EXPECT_NEAR(d.attack, c.attack, c.attack * 1e-5f);
    }
}

// A trophy gained in play and the same trophies counted at the next start give the same
// figures: to the hero, to a unit drawn for battle and to a monster drawn for battle.
TEST_F(FiguresTest, TrophyGainInPlayMatchesTheRebuildAtLoad) {
    struct Figures {
        Drawn hero, unit, monster;
    };
    auto current = [&] {
        const Player_Script& h = *bm().playerClass;
        Figures f{{h.healthPoint_Max, h.attackValue, h.criticalPercent, h.criticalBonus, MutantType::None},
                  DrawUnit(),
                  DrawMonster(Role::Normal, BattleType::Normal, 1)};
        return f;
    };
    struct Case {
        int trophyID, count;
    } cases[] = {{kHeroHp, 3},      {kHeroAtk, 2},       {kHeroCrit, 4},  {kHeroCritBonus, 5}, {kUnitHp, 5},
                 {kUnitAtk, 3},     {kUnitCrit, 4},      {kUnitCritBonus, 4}, {kMonsterHp, 6}, {kMonsterAtk, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "trophy " << c.trophyID << " x" << c.count);
        FreshStart();
        const Figures before = current();
        Gain(c.trophyID, c.count);
        const Figures inPlay = current();
        game.Restart();
        const Figures atLoad = current();
        for (auto [a, b] : {std::pair{inPlay.hero, atLoad.hero}, {inPlay.unit, atLoad.unit}, {inPlay.monster, atLoad.monster}}) {
            EXPECT_FLOAT_EQ(a.health, b.health);
            EXPECT_FLOAT_EQ(a.attack, b.attack);
            EXPECT_FLOAT_EQ(a.critical, b.critical);
            EXPECT_FLOAT_EQ(a.criticalBonus, b.criticalBonus);
        }
        // And the trophy did something.
        auto changed = [](const Drawn& a, const Drawn& b) {
            return a.health != b.health || a.attack != b.attack || a.critical != b.critical ||
                   a.criticalBonus != b.criticalBonus;
        };
        EXPECT_TRUE(changed(before.hero, inPlay.hero) || changed(before.unit, inPlay.unit) ||
                    changed(before.monster, inPlay.monster));
    }
}

}  // namespace
