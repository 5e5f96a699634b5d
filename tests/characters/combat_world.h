// A battle field without the battle around it: the catalogue from the game's own content, the
// object pool filled through the real template install (effects, shells, units, monsters), the
// game manager as the routine host of effect records, and plain fighters that stand where a test
// puts them and count the hits they take. `onBuilt` sees the built templates (the hero's tests
// place the hero from them).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/Battle_Manager.h"
#include "characters/ObjectPool_Manager.h"
#include "battle/Result_Script.h"
#include "characters/Character_Script.h"
#include "core/Game_Manager.h"
#include "data/ContentLoader.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "data/SaveSystem_Manager.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"
#include "scene/TemplateRegistry.h"

// A fighter that only stands: no routines of its own, every hit recorded.
class StandingFighter : public Cloneable<StandingFighter, Character_Script> {
public:
    std::vector<float> hits;
    void Damaged_Func(float v) override {
        hits.push_back(v);
        Character_Script::Damaged_Func(v);
    }
};

class CombatWorld {
public:
    using OnBuilt = std::function<void(CombatWorld&, const TemplateRegistry&)>;

    explicit CombatWorld(std::int32_t poolAmount = 2, OnBuilt onBuilt = {}) {
        // Managers of earlier tests that are not part of this field must not be reached.
        SaveSystem_Manager::Instance = nullptr;
        Player_Data::Instance = nullptr;
        Battle_Manager::Instance = nullptr;
        Result_Script::Instance = nullptr;

        std::string error;
        ContentData content;
        EXPECT_TRUE(LoadContent(DefaultContentDir(), content, error)) << error;
        EXPECT_TRUE(db.Load(std::move(content)));
        EXPECT_TRUE(animators.Load(DefaultContentDir() + "/animators", error)) << error;

        field = engine.scene().Create("Field");
        SceneObject* host = engine.scene().Create("Game_Manager");
        host->SetActive(false);  // marked a routine host before its start-up runs
        game = host->AddComponent<Game_Manager>();
        game->isRoutineHostOnly = true;
        host->SetActive(true);
        engine.RunFrames(1);

        pool = engine.scene().Create("ObjectPool_Manager")->AddComponent<ObjectPool_Manager>();
        pool->defaultAmount = poolAmount;
        InstallGameTemplates(*pool, animators, [this, onBuilt](const TemplateRegistry& built) {
            findTemplate = [&built](const std::string& name) { return built.Find(name); };
            if (onBuilt) onBuilt(*this, built);
        });
        RoutineRef init = pool->StartRoutine("Init_Cor", pool->Init_Cor());
        for (int i = 0; i < 500 && init.IsRunning(); ++i) engine.RunFrames(1);
        EXPECT_FALSE(init.IsRunning());
    }
    ~CombatWorld() {
        // Nothing may reach the managers of this field once it is gone.
        Game_Manager::Instance = nullptr;
        Battle_Manager::Instance = nullptr;
    }
    CombatWorld(const CombatWorld&) = delete;
    CombatWorld& operator=(const CombatWorld&) = delete;

    // A fighter of `side` at (x, y, 0) with a "Character" volume, alive and listening.
    StandingFighter* AddFighter(const std::string& name, GroupType side, float x, float health = 1e6f, float y = 0) {
        SceneObject* o = field->CreateChild(name);
        o->SetTag("Character");
        o->transform().SetPosition({x, y, 0});
        o->AddComponent<SphereTrigger>()->radius = 0.5f;
        StandingFighter* d = o->AddComponent<StandingFighter>();
        d->healthPoint_Max = health;
        d->Init_Func(side);
        d->isAlive = true;
        d->sphereCol->SetEnabled(true);
        return d;
    }

    // A fighter that fires: the unit animator (held still, so only the test fires), a shell
    // pivot child at `pivotX` and the given shell.
    StandingFighter* AddShooter(const std::string& name, GroupType side, float x, const std::string& shell, float pivotX = 0) {
        StandingFighter* d = AddFighter(name, side, x);
        d->gameObject()->CreateChild("Pivot")->CreateChild("Image");  // what the unit clips move
        Animator* a = d->gameObject()->AddComponent<Animator>();
        a->controller = animators.Controller("Unit");
        SceneObject* pivot = d->gameObject()->CreateChild("ShellPivot");
        pivot->transform().SetLocalPosition({pivotX, 0, 0});
        d->shellPivotTrf = &pivot->transform();
        d->shellObj = FindTemplate(shell);
        d->Init_Func(side);  // again, now that it has its animator
        d->isAlive = true;
        d->sphereCol->SetEnabled(true);
        a->speed = 0;
        return d;
    }

    // Arms the shooter's strike and delivers its hit frame.
    static void Strike(StandingFighter* shooter) {
        shooter->animator->SetBool("AttackReady", true);
        shooter->AniEvent_OnAttack_Func();
    }

    SceneObject* FindTemplate(const std::string& name) const { return findTemplate ? findTemplate(name) : nullptr; }

    // Copies of a pooled template that are out of the pool now (wherever they were moved).
    int OutOfPool(const std::string& name) const {
        const ObjectPool* p = pool->FindPool(name);
        return p ? p->copies - static_cast<int>(p->unusedList.size()) : -1;
    }
    // Shown copies still under their pool's folder (effects).
    std::vector<SceneObject*> ShownCopies(const std::string& name) const {
        std::vector<SceneObject*> out;
        const ObjectPool* p = pool->FindPool(name);
        if (!p) return out;
        for (int i = 0; i < p->folder->childCount(); ++i)
            if (p->folder->GetChild(i)->activeSelf()) out.push_back(p->folder->GetChild(i));
        return out;
    }

    void Run(float seconds) { engine.RunSeconds(seconds); }

    Engine engine{7};
    DataBase_Manager db;
    AnimatorLibrary animators;
    SceneObject* field = nullptr;
    Game_Manager* game = nullptr;
    ObjectPool_Manager* pool = nullptr;

private:
    std::function<SceneObject*(const std::string&)> findTemplate;
};
