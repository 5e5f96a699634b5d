// The object pool: what start-up leaves in it, and drawing and returning as battle code does.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "characters/ObjectPool_Manager.h"
#include "characters/Monster_Script.h"
#include "characters/Unit_Script.h"
#include "data/DataBase_Manager.h"
#include "data/Player_Data.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/tween.h"
#include "support/alloc_count.h"
#include "support/game_fixture.h"

namespace {

// A pool over plain templates, without the catalogue.
struct SmallPool : ::testing::Test {
    Engine engine{5};
    SceneObject* templates = engine.scene().Create("Templates");
    ObjectPool_Manager* pool = nullptr;
    RoutineRef init;

    SceneObject* Template(const char* name) {
        SceneObject* t = templates->CreateChild(name);
        t->CreateChild("Child");
        return t;
    }
    void Start(std::vector<SceneObject*> list, int amount) {
        templates->SetActive(false);
        pool = engine.scene().Create("ObjectPool_Manager")->AddComponent<ObjectPool_Manager>();
        pool->defaultAmount = amount;
        pool->effectObjArr = std::move(list);
        init = pool->StartRoutine("Init_Cor", pool->Init_Cor());
    }
    void Finish() {
        for (int i = 0; i < 100 && init.IsRunning(); ++i) engine.RunFrame(16667);
        ASSERT_FALSE(init.IsRunning());
    }
    int Idle(const std::string& name) { return static_cast<int>(pool->FindPool(name)->unusedList.size()); }
};

TEST_F(SmallPool, BuildsOnePoolPerFrameAndALaterNameReplacesTheSource) {
    SceneObject* a = Template("A");
    SceneObject* b = Template("B");
    SceneObject* a2 = Template("A");
    Start({a, b, a2}, 3);
    // The first pool is made at once, each further one a frame later.
    EXPECT_EQ(pool->poolCount(), 1u);
    engine.RunFrame(16667);
    EXPECT_EQ(pool->poolCount(), 2u);
    Finish();

    EXPECT_EQ(pool->poolCount(), 2u);
    EXPECT_EQ(pool->poolList.size(), 3u);
    EXPECT_EQ(pool->FindPool("A")->source, pool->poolList[2]);  // the later sample of the name
    for (const char* name : {"A", "B"}) {
        const ObjectPool& p = *pool->FindPool(name);
        ASSERT_EQ(p.unusedList.size(), 3u);
        EXPECT_EQ(p.folder->name(), name);
        EXPECT_EQ(p.folder->parent(), pool->gameObject());
        for (std::size_t i = 0; i < p.unusedList.size(); ++i) {
            SceneObject* copy = p.unusedList.at(i);
            EXPECT_EQ(copy->name(), name);
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_EQ(copy->parent(), p.folder);
            EXPECT_NE(copy->FindChild("Child"), nullptr);  // the whole tree is copied
        }
    }
    // Samples never run: they stay under the inactive folder.
    EXPECT_EQ(pool->sampleFolderObj->name(), "SampleFolder");
    EXPECT_FALSE(pool->sampleFolderObj->activeSelf());
    for (SceneObject* s : pool->poolList) EXPECT_EQ(s->parent(), pool->sampleFolderObj);
}

TEST_F(SmallPool, FirstFreedFirstDrawnAndAnEmptyPoolGrows) {
    Start({Template("A")}, 2);
    Finish();
    SceneObject* x = pool->Get_Func("A");
    SceneObject* y = pool->Get_Func("A");
    ASSERT_TRUE(x && y);
    EXPECT_TRUE(x->activeSelf());
    EXPECT_EQ(x->parent(), pool->FindPool("A")->folder);  // the caller places it
    SceneObject* z = pool->Get_Func("A");                 // beyond the idle copies: a new one
    ASSERT_NE(z, nullptr);
    EXPECT_NE(z, x);
    EXPECT_NE(z, y);
    EXPECT_EQ(z->name(), "A");
    EXPECT_EQ(pool->FindPool("A")->copies, 3);
    EXPECT_EQ(Idle("A"), 0);

    pool->Free_Func(y);
    pool->Free_Func(z);
    pool->Free_Func(x);
    EXPECT_EQ(Idle("A"), 3);
    EXPECT_FALSE(y->activeSelf());
    EXPECT_EQ(pool->Get_Func("A"), y);
    EXPECT_EQ(pool->Get_Func("A"), z);
    EXPECT_EQ(pool->Get_Func("A"), x);
    EXPECT_EQ(pool->FindPool("A")->copies, 3);  // nothing destroyed, nothing more made
}

// The ring of idle copies gets its room when the pool makes a copy: copies coming back later, all
// at once, allocate nothing. Each copy is counted once.
TEST_F(SmallPool, CopiesComingBackFindRoomMadeWhenThePoolGrew) {
    Start({Template("A")}, 16);
    Finish();
    EXPECT_EQ(pool->copiesMade(), 16);
    std::vector<SceneObject*> drawn;
    for (int i = 0; i < 40; ++i) drawn.push_back(pool->Get_Func("A"));
    EXPECT_EQ(pool->copiesMade(), 40);
    const std::size_t before = AllocCount::Now();
    for (SceneObject* o : drawn) pool->Free_Func(o);
    EXPECT_EQ(AllocCount::Now(), before);
    EXPECT_EQ(Idle("A"), 40);
    EXPECT_EQ(pool->Get_Func("A"), drawn[0]);  // still first freed, first drawn
}

TEST_F(SmallPool, UnknownNamesAreRefusedAndLeaveEverythingAsItWas) {
    Start({Template("A")}, 1);
    Finish();
    LogCapture log;
    EXPECT_EQ(pool->Get_Func("Nope"), nullptr);
    EXPECT_EQ(log.Count("[ObjectPoolManager] Can't Find ObjectPool! - Nope"), 1);
    EXPECT_TRUE(log.Bugs().empty());
    EXPECT_EQ(pool->poolCount(), 1u);

    SceneObject* a = pool->Get_Func("A");
    SceneObject* holder = engine.scene().Create("Battle");
    a->SetParent(holder);
    a->SetName("A(renamed)");
    pool->Free_Func(a);
    EXPECT_TRUE(log.Contains("Bug : 다음 이름의 객체는 풀링에서 관리하지 않습니다. - A(renamed)"));
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->parent(), holder);

    SceneObject* stranger = engine.scene().Create("Stranger");
    pool->Free_Func(stranger);
    EXPECT_TRUE(log.Contains("Bug : 다음 이름의 객체는 풀링에서 관리하지 않습니다. - Stranger"));
    EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(SmallPool, AReturnEndsTheLifeOfTheObject) {
    Start({Template("A")}, 1);
    Finish();
    SceneObject* a = pool->Get_Func("A");
    const std::uint32_t life = a->generation();
    bool completed = false;
    DOMove(a->transform(), {5, 0, 0}, 0.5f).OnComplete([&completed] { completed = true; });
    engine.RunFrames(5, 16667);
    pool->Free_Func(a);
    const Vector3 at = a->transform().localPosition();
    engine.RunSeconds(1.f);
    EXPECT_FALSE(completed);  // killed without completing
    EXPECT_EQ(a->transform().localPosition(), at);
    EXPECT_EQ(a->generation(), life + 1);

    // A second return of the same idle copy would hand it out twice.
    LogCapture log;
    pool->Free_Func(a);
    EXPECT_EQ(log.Bugs().size(), 1u);
    EXPECT_EQ(Idle("A"), 1);
    EXPECT_EQ(pool->Get_Func("A"), a);
    EXPECT_NE(pool->Get_Func("A"), a);
}

// The real start-up: every template of the content has its pool, and the samples are the
// catalogue's, rewritten by the profile.
TEST(GamePool, StartUpPoolsEveryTemplateAndRegistersTheSamples) {
    TempDir dir;
    GameFixture game(dir);
    ASSERT_TRUE(game.built()) << game.error();
    const ObjectPool_Manager& pool = *ObjectPool_Manager::Instance;
    const DataBase_Manager& db = *DataBase_Manager::Instance;
    const int amount = db.tuning().defaultAmount;

    std::set<std::string> names;
    for (const auto& u : db.unitDataObjArr()) names.insert(u.templateName);
    for (const auto& m : db.monsterDataObjArr()) names.insert(m.templateName);
    for (const auto& e : db.effectObjArr()) names.insert(e.name);
    for (const auto& s : db.shellObjArr()) names.insert(s.name);
    EXPECT_EQ(pool.poolCount(), names.size());
    EXPECT_EQ(pool.poolList.size(), db.unitDataObjArr().size() + db.monsterDataObjArr().size() +
                                         db.effectObjArr().size() + db.shellObjArr().size());
    // The lobby has lent out one copy of each kind in the party.
    std::map<std::string, int> lent;
    for (std::int32_t id : Player_Data::Instance->partyUnitIdArr)
        if (id >= 0) ++lent[db.unitDataObjArr()[static_cast<std::size_t>(id)].templateName];
    for (const std::string& name : names) {
        const ObjectPool* p = pool.FindPool(name);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(static_cast<int>(p->unusedList.size()) + lent[name], amount) << name;
        for (std::size_t i = 0; i < p->unusedList.size(); ++i) {
            EXPECT_EQ(p->unusedList.at(i)->name(), name);
            EXPECT_FALSE(p->unusedList.at(i)->activeSelf());
        }
    }

    const Player_Data& profile = *Player_Data::Instance;
    for (int i = 0; i < db.GetUnitMaxNum_Func(); ++i) {
        Unit_Script* sample = db.GetUnitClass_Func(i);
        ASSERT_NE(sample, nullptr) << i;
        EXPECT_EQ(db.GetUnitFigures_Func(i), sample);
        EXPECT_EQ(sample->gameObject()->name(), db.unitDataObjArr()[i].templateName);
        EXPECT_EQ(sample->gameObject()->parent(), pool.sampleFolderObj);
        EXPECT_EQ(sample->unitID, i);
        // The profile rewrote the sample from its record and the player's levels.
        const PlayerUnit_ClassData& rec = profile.playerUnitDataArr[i];
        EXPECT_EQ(rec.unitClass, sample);
        EXPECT_FLOAT_EQ(sample->healthPoint_Max, rec.healthPoint_RelativeLevel);
        EXPECT_FLOAT_EQ(sample->attackValue, rec.attackValue_RelativeLevel);
    }
    for (int m = 0; m < db.GetMonsterMaxNum_Func(); ++m) {
        Unit_Script* sample = db.GetMonsterClass_Func(m);
        ASSERT_NE(sample, nullptr) << m;
        EXPECT_EQ(db.GetMonsterFigures_Func(m), sample);
        EXPECT_EQ(sample->groupType, GroupType::Enemy);
        EXPECT_FLOAT_EQ(sample->healthPoint_Max, db.monsterDataArr()[m].healthPoint);
        EXPECT_NE(sample->gameObject()->GetComponent<Monster_Script>(), nullptr);
    }
}

}  // namespace
