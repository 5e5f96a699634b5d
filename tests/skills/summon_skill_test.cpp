// The summon skills on an emptied battle of the real game: how many units of each kind arrive,
// that they belong to their spawn points, and that they only wake up once they have landed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "characters/Unit_Script.h"
#include "platform/trigger.h"
#include "skills/GreatRaid_Script.h"
#include "skills/Necromancer_Script.h"
#include "skills/skill_field.h"

namespace {

constexpr int kGreatRaid = 8, kNecromancer = 9;

struct SummonField : SkillField {
    std::vector<Unit_Script*>& Units(int unitID) {
        return bm.spawnClassArr_Ally[static_cast<std::size_t>(unitID)]->spawnUnitList;
    }
    std::vector<Unit_Script*> Both(int kind0, int kind1) {
        std::vector<Unit_Script*> all = Units(kind0);
        all.insert(all.end(), Units(kind1).begin(), Units(kind1).end());
        return all;
    }
    void ClearAllies() {
        for (BattleSpawn_Script* s : bm.spawnClassArr_Ally) s->KillUnitAll_Func(true);
        for (int i = 0; i < 100 && !AllEmpty(); ++i) Steps(1);  // one death per frame
        ASSERT_TRUE(AllEmpty());
        Steps(2);  // the clearing routines see their lists empty and end
    }
    bool AllEmpty() {
        for (BattleSpawn_Script* s : bm.spawnClassArr_Ally)
            if (!s->spawnUnitList.empty()) return false;
        return true;
    }
    // Plays `seconds`; every unit of the two kinds must wake up on landing, at a landing point
    // within [heroX - left, heroX + right] and the field's height band, and stay its spawn point's.
    void RunCheckingLandings(float seconds, int kind0, int kind1, float heroX, float left, float right) {
        std::vector<const Unit_Script*> landed;
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            Steps(1);
            for (int id : {kind0, kind1}) {
                for (const Unit_Script* u : Units(id)) {
                    if (!u->isAlive || std::find(landed.begin(), landed.end(), u) != landed.end()) continue;
                    landed.push_back(u);
                    const Vector3 p = u->transform().position();
                    EXPECT_TRUE(u->sphereCol->enabled()) << id;
                    EXPECT_EQ(u->spawnClass, bm.spawnClassArr_Ally[static_cast<std::size_t>(id)]);
                    EXPECT_GE(p.x, heroX - left - 0.3f) << id;  // it may have walked a step
                    EXPECT_LE(p.x, heroX + right + 0.3f) << id;
                    EXPECT_GE(p.y, -bm.spawnPosY_Min - 1e-3f) << id;
                    EXPECT_LE(p.y, bm.spawnPosY_Max + 1e-3f) << id;
                    EXPECT_FLOAT_EQ(u->transform().localEulerAngles().z, 0) << id;  // any spin is over
                }
            }
        }
        EXPECT_EQ(landed.size(), Units(kind0).size() + Units(kind1).size()) << "every unit woke up";
    }
};

TEST_F(SummonField, GreatRaidBringsItsCountOfEachKindAndAtLeastOne) {
    EnterWith(kGreatRaid, 20);
    GreatRaid_Script& g = Skill<GreatRaid_Script>(kGreatRaid);
    struct Case {
        float raptors, fullMetals;
        std::size_t wantRaptors, wantFullMetals;
    } cases[] = {{2, 3, 2, 3}, {0, 0, 1, 1}, {-1, 2, 1, 2}, {1.2f, 1, 2, 1}};
    for (const Case& c : cases) {
        ClearAllies();
        g.skillVarArr = {{c.raptors, 0, 0}, {c.fullMetals, 0, 0}};
        g.BattleEnter_Func();
        g.UseSkill_Func();
        // The first unit is on its way down: not yet awake, not yet to be touched.
        std::vector<Unit_Script*> first = Both(GreatRaid_Script::kRaptorID, GreatRaid_Script::kFullMetalID);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_FALSE(first[0]->isAlive);
        EXPECT_FALSE(first[0]->sphereCol->enabled());
        EXPECT_GT(first[0]->transform().position().y, bm.spawnPosY_Max);  // up in the sky

        const float time =
            static_cast<float>(c.wantRaptors + c.wantFullMetals) * g.spawnInterval_Max + g.fallingTime + 0.5f;
        RunCheckingLandings(time, GreatRaid_Script::kRaptorID, GreatRaid_Script::kFullMetalID, 20,
                            g.spawnPosX_Left - g.fallingPosX, g.spawnPosX_Right + g.fallingPosX);
        EXPECT_FALSE(g.isActive);
        EXPECT_EQ(Units(GreatRaid_Script::kRaptorID).size(), c.wantRaptors) << c.raptors;
        EXPECT_EQ(Units(GreatRaid_Script::kFullMetalID).size(), c.wantFullMetals) << c.fullMetals;
    }
}

TEST_F(SummonField, NecromancerRaisesAtLeastOneOfEachKindFromBelow) {
    EnterWith(kNecromancer, 20);
    Necromancer_Script& n = Skill<Necromancer_Script>(kNecromancer);
    n.skillVarArr = {{0, 0, 0}, {0, 0, 0}};
    n.BattleEnter_Func();
    n.UseSkill_Func();
    std::vector<Unit_Script*> first = Both(Necromancer_Script::kZombieID, Necromancer_Script::kReaperID);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LT(first[0]->transform().position().y, -bm.spawnPosY_Min);  // under the ground
    EXPECT_FALSE(first[0]->isAlive);

    RunCheckingLandings(2 * n.spawnInterval_Max + n.riseTime + 0.5f, Necromancer_Script::kZombieID,
                        Necromancer_Script::kReaperID, 20, n.spawnPosX_Left, n.spawnPosX_Right);
    EXPECT_FALSE(n.isActive);
    EXPECT_EQ(Units(Necromancer_Script::kZombieID).size(), 1u);
    EXPECT_EQ(Units(Necromancer_Script::kReaperID).size(), 1u);
}

TEST_F(SummonField, NoUnitArrivesOnceTheBattleHasItsResult) {
    EnterWith(kNecromancer, 20);
    Necromancer_Script& n = Skill<Necromancer_Script>(kNecromancer);
    n.skillVarArr = {{5, 0, 0}, {5, 0, 0}};
    n.BattleEnter_Func();
    n.UseSkill_Func();
    bm.GameOver_Func(true);
    const std::size_t drawn = Both(Necromancer_Script::kZombieID, Necromancer_Script::kReaperID).size();
    Seconds(10 * n.spawnInterval_Max + 1);
    EXPECT_EQ(Both(Necromancer_Script::kZombieID, Necromancer_Script::kReaperID).size(), drawn);
    EXPECT_FALSE(n.isActive);
}

}  // namespace
