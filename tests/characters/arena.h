// The real game started headless, plus a battle field on which tests draw units and monsters
// from the pool and prepare them as a spawn point would (the spawn points themselves are not
// part of these tests). Monsters face left by a negative x scale, as they do in battle.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "characters/kill_counter.h"
#include "characters/ObjectPool_Manager.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "support/game_fixture.h"

// A unit (or monster) of kind `id` drawn from the pool onto `field` and prepared with its
// catalogue record, as a spawn point prepares it; not yet landed.
inline Unit_Script* DrawCharacter(SceneObject* field, bool monster, int id, Vector3 at) {
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const auto& templates = monster ? db.monsterDataObjArr() : db.unitDataObjArr();
    const auto& records = monster ? db.monsterDataArr() : db.unitDataArr();
    SceneObject* o = ObjectPool_Manager::Instance->Get_Func(templates[static_cast<std::size_t>(id)].templateName);
    EXPECT_NE(o, nullptr);
    o->SetParent(field);
    o->transform().SetLocalScale({monster ? -1.f : 1.f, 1, 1});
    o->transform().SetLocalEulerAngles({});
    Unit_Script* u = o->GetComponent<Unit_Script>();
    u->Init_Func(monster ? GroupType::Enemy : GroupType::Ally, false);
    u->SetDataByPlayerUnit_Func(records[static_cast<std::size_t>(id)]);
    o->transform().SetPosition(at);
    return u;
}

struct Arena : ::testing::Test {
    TempDir dir;
    GameFixture game{dir};
    ObjectPool_Manager& pool = *ObjectPool_Manager::Instance;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    SceneObject* field = game.engine().scene().Create("Field");
    // Monsters killed here count on the test, not on the battle manager.
    KillCounter counter;
    std::int32_t& kills = counter.kills;

    const Unit_Data& Record(bool monster, int id) const {
        return (monster ? db.monsterDataArr() : db.unitDataArr())[static_cast<std::size_t>(id)];
    }
    const std::string& TemplateName(bool monster, int id) const {
        return (monster ? db.monsterDataObjArr() : db.unitDataObjArr())[static_cast<std::size_t>(id)].templateName;
    }
    Unit_Script* Draw(bool monster, int id, Vector3 at) { return DrawCharacter(field, monster, id, at); }
    Unit_Script* Land(bool monster, int id, Vector3 at) {
        Unit_Script* u = Draw(monster, id, at);
        u->OnLanding_Func();
        return u;
    }

    Engine& engine() { return game.engine(); }
    void Frames(int n) { engine().RunFrames(n, 16667); }
    void Run(float seconds) { engine().RunSeconds(seconds); }
    // Frames until the condition holds; the game time it took, or -1.
    template <class F>
    float RunUntil(F done, float limit) {
        const float start = Time::time();
        while (Time::time() - start < limit) {
            if (done()) return Time::time() - start;
            engine().RunFrame(16667);
        }
        return done() ? Time::time() - start : -1.f;
    }
    bool InPool(const Unit_Script* u) const {
        const ObjectPool* p = pool.FindPool(u->gameObject()->name());
        return p && !u->gameObject()->activeSelf() && u->gameObject()->parent() == p->folder &&
               p->unusedList.contains(u->gameObject());
    }
};
