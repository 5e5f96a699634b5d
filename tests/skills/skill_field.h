// A battle of the real game, headless, emptied for one skill at a time: stage 1 entered with the
// skill under test in a slot (so its figures are computed as in play), every spawn point stopped
// and cleared, the hero placed where the test wants it and kept from striking, and characters
// that stand still where the test puts them. One frame is exactly one fixed step.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "battle/BattleSpawn_Script.h"
#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Player_Script.h"
#include "characters/arena.h"
#include "core/Game_Manager.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "skills/SkillSystem_Manager.h"
#include "skills/Skill_Parent.h"
#include "support/game_fixture.h"

struct SkillField : ::testing::Test {
    static constexpr std::int64_t kStepUs = 20000;

    TempDir dir;
    LogCapture log{LogLevel::Warning};  // a skill that logs an error (a "Bug : " line) fails
    GameFixture game{dir, "en"};
    Battle_Manager& bm = *Battle_Manager::Instance;
    Player_Data& profile = *Player_Data::Instance;
    SkillSystem_Manager& skills = *SkillSystem_Manager::Instance;
    ObjectPool_Manager& pool = *ObjectPool_Manager::Instance;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    SceneObject* field = game.engine().scene().Create("Field");

    void TearDown() override {
        for (const LogLine& line : log.Lines())
            if (line.level == LogLevel::Error) ADD_FAILURE() << line.text;
    }

    template <class T>
    T& Skill(int id) {
        T* s = dynamic_cast<T*>(skills.skillClassArr[static_cast<std::size_t>(id)]);
        EXPECT_NE(s, nullptr) << "skill " << id;
        return *s;
    }
    Player_Script& Hero() { return *bm.playerClass; }
    const SkillVar& Authored(int id, int entry) {
        return db.skillDataArr()[static_cast<std::size_t>(id)].skillVarArr[static_cast<std::size_t>(entry)];
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) game.engine().RunFrame(kStepUs);
    }
    void Seconds(float s) { Steps(static_cast<int>(s * 50.f + 0.5f)); }

    // Stage 1 with skill `id` in slot 0; then an empty field and the hero standing at heroX.
    void EnterWith(int id, float heroX) {
        profile.selectSkillIDArr = {id, -1, -1, -1, -1};
        Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, 0);
        for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) Steps(1);
        ASSERT_EQ(bm.battleState(), BattleState::Play);
        for (BattleSpawn_Script* s : bm.spawnClassArr_Ally) s->DeactiveSpawn_Func(), s->KillUnitAll_Func(true);
        for (BattleSpawn_Script* s : bm.spawnClassArr_Enemy) s->DeactiveSpawn_Func(), s->KillUnitAll_Func(true);
        Steps(2);
        Hero().transform().SetPosition({heroX, 0, 0});
        Hero().attackRange = 0;  // the hero's own strikes stay out of the figures
    }

    // A landed character of `kind` that neither walks nor strikes.
    Unit_Script* Stand(bool monster, int kind, Vector3 at, float health = 5000) {
        Unit_Script* u = DrawCharacter(field, monster, kind, at);
        u->healthPoint_Max = u->healthPoint_Recent = health;
        u->OnLanding_Func();
        u->moveSpeed = 0;
        u->attackRange = 0;
        return u;
    }
    static float Damage(const Character_Script* c) { return c->healthPoint_Max - c->healthPoint_Recent; }
};
