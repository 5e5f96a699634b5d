// Trigger volumes: when enters and exits arrive relative to fixed steps, who gets them and in
// what order, what disabling, deactivating, retiring and destroying owe, shapes and scale, and
// the sweep against a brute-force count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "platform/trigger.h"

namespace {

using Log = std::vector<std::string>;

// Writes "<label>+<other object>" on enter and "<label>-<other object>" on exit.
struct Recorder : Cloneable<Recorder> {
    Log* log = nullptr;
    std::string label;
    void Note(char sign, TriggerVolume* other) {
        log->push_back((label.empty() ? gameObject()->name() : label) + sign + other->gameObject()->name());
    }
    void OnTriggerEnter(TriggerVolume* other) override { Note('+', other); }
    void OnTriggerExit(TriggerVolume* other) override { Note('-', other); }
};

struct Host : Cloneable<Host> {};

// Counts what its object hears, for fields too large to log.
struct Tally : Cloneable<Tally> {
    long* enters = nullptr;
    long* exits = nullptr;
    void OnTriggerEnter(TriggerVolume*) override { ++*enters; }
    void OnTriggerExit(TriggerVolume*) override { ++*exits; }
};

SphereTrigger* AddSphere(SceneObject* o, Log* log, float radius = 0.5f) {
    auto* v = o->AddComponent<SphereTrigger>();
    v->radius = radius;
    if (log) o->AddComponent<Recorder>()->log = log;
    return v;
}

SceneObject* Place(Engine& engine, const std::string& name, float x) {
    SceneObject* o = engine.scene().Create(name);
    o->transform().SetPosition({x, 0, 0});
    return o;
}

// Frame 1 has no past; every later 20 ms frame runs exactly one fixed step.
void Step(Engine& engine, int steps = 1) { engine.RunFrames(steps, 20000); }

Routine NoteAfterFixedStep(const Log* log, std::size_t* seen) {
    co_await NextFixedStep();
    *seen = log->size();
}

// The collectors' pattern: switch on, wait one fixed step, read what came in, switch off.
Routine Pulse(TriggerVolume* volume, const Log* log, std::size_t* seenBeforeOff) {
    volume->SetEnabled(true);
    co_await NextFixedStep();
    *seenBeforeOff = log->size();
    volume->SetEnabled(false);
}

TEST(Trigger, EnterArrivesInTheNextFixedStepBeforeItsWaitersResume) {
    Engine engine;
    Log log;
    SceneObject* a = Place(engine, "A", 0);
    SceneObject* b = Place(engine, "B", 5);
    AddSphere(a, &log);
    AddSphere(b, &log);
    engine.RunFrame(0);
    Step(engine);
    EXPECT_TRUE(log.empty());

    b->transform().SetPosition({0.8f, 0, 0});
    std::size_t seen = 99;
    a->AddComponent<Host>()->StartRoutine(NoteAfterFixedStep(&log, &seen));
    engine.RunFrame(10000);  // game time has not reached the next step
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(seen, 99u);
    engine.RunFrame(10000);
    EXPECT_EQ(log, (Log{"A+B", "B+A"}));
    EXPECT_EQ(seen, 2u);  // the waiter of that step already saw both enters
    Step(engine, 3);
    EXPECT_EQ(log.size(), 2u);  // staying in touch raises nothing more
}

TEST(Trigger, PulseCollectsTheEntersOfItsStepAndOwesItsExitsOnce) {
    Engine engine;
    Log log;
    SceneObject* shell = Place(engine, "Shell", 0);
    SceneObject* near = Place(engine, "Near", 0.9f);
    Place(engine, "Far", 3);
    TriggerVolume* volume = AddSphere(shell, &log);
    volume->SetEnabled(false);
    AddSphere(near, &log);
    AddSphere(engine.scene().Find("Far"), &log);
    engine.RunFrame(0);
    Step(engine);
    EXPECT_TRUE(log.empty());

    std::size_t seen = 0;
    shell->AddComponent<Host>()->StartRoutine(Pulse(volume, &log, &seen));
    EXPECT_TRUE(log.empty());  // switched on now, touching from the next step
    Step(engine);
    EXPECT_EQ(seen, 2u);
    EXPECT_EQ(log, (Log{"Shell+Near", "Near+Shell", "Shell-Near", "Near-Shell"}));
    EXPECT_TRUE(volume->touching().empty());
    Step(engine, 3);
    EXPECT_EQ(log.size(), 4u);
}

TEST(Trigger, EveryBehaviourOfBothSidesHearsInIdOrderExitsFirst) {
    Engine engine;
    Log log;
    // Object ids follow creation; volumes are added in the reverse order so that the system's own
    // order cannot pass for the id order.
    SceneObject* a = Place(engine, "A", 0);
    SceneObject* b = Place(engine, "B", -0.9f);
    SceneObject* c = Place(engine, "C", 0.9f);
    SceneObject* d = Place(engine, "D", 2.5f);
    AddSphere(d, &log);
    AddSphere(c, &log);
    AddSphere(b, &log);
    TriggerVolume* va = AddSphere(a, nullptr);
    Recorder* first = a->AddComponent<Recorder>();
    first->log = &log;
    first->label = "A1";
    Recorder* second = a->AddComponent<Recorder>();
    second->log = &log;
    second->label = "A2";
    engine.RunFrame(0);
    Step(engine);
    EXPECT_EQ(log, (Log{"A1+B", "A2+B", "A1+C", "A2+C", "B+A", "C+A"}));

    log.clear();
    a->transform().SetPosition({1.6f, 0, 0});  // leaves B, keeps C, meets D
    Step(engine);
    EXPECT_EQ(log, (Log{"A1-B", "A2-B", "B-A", "A1+D", "A2+D", "D+A"}));
    std::set<SceneObject*> touched;  // in no order
    for (const TriggerVolume* v : va->touching()) touched.insert(v->gameObject());
    EXPECT_EQ(va->touching().size(), 2u);
    EXPECT_EQ(touched, (std::set<SceneObject*>{c, d}));
    EXPECT_TRUE(b->GetComponent<TriggerVolume>()->touching().empty());
}

// Writes (receiver id, other id, enter) of everything its object hears.
struct IdLog : Cloneable<IdLog> {
    std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>>* log = nullptr;
    void OnTriggerEnter(TriggerVolume* other) override { log->emplace_back(gameObject()->id(), other->gameObject()->id(), true); }
    void OnTriggerExit(TriggerVolume* other) override { log->emplace_back(gameObject()->id(), other->gameObject()->id(), false); }
};

TEST(Trigger, ACrowdsNewsArrivesInIdOrderExitsFirst) {
    Engine engine;
    std::vector<std::tuple<std::uint32_t, std::uint32_t, bool>> log;
    const auto inOrder = [&log] {
        return std::is_sorted(log.begin(), log.end(), [](const auto& a, const auto& b) {
            return std::make_tuple(std::get<2>(a), std::get<0>(a), std::get<1>(a)) <
                   std::make_tuple(std::get<2>(b), std::get<0>(b), std::get<1>(b));
        });
    };
    // 24 in a pile at 0, 12 more at 50; ids alternate between the two sides.
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 36; ++i)
        objects.push_back(Place(engine, "O" + std::to_string(i), (i < 24 ? 0.f : 50.f) + static_cast<float>(i % 4) * 0.1f));
    // Volumes join in an order unlike the ids; one object has two, so one pair of objects meets twice.
    for (int k = 0; k < 36; ++k) {
        SceneObject* o = objects[static_cast<std::size_t>(k * 7 % 36)];
        AddSphere(o, nullptr, 1)->team = static_cast<std::uint8_t>(1 + o->id() % 2);
        o->AddComponent<IdLog>()->log = &log;
    }
    AddSphere(objects[5], nullptr, 1)->team = static_cast<std::uint8_t>(1 + objects[5]->id() % 2);
    engine.RunFrame(0);
    Step(engine);
    EXPECT_EQ(log.size(), 2u * (12 * 12 + 12 + 6 * 6));  // both sides of each pair, the second volume's too
    EXPECT_TRUE(inOrder());
    // Half the pile leaves for 50 as those at 50 come to the pile: exits and enters in one step.
    log.clear();
    for (int i = 0; i < 36; ++i) {
        if (i < 24 && i % 4 < 2) objects[static_cast<std::size_t>(i)]->transform().SetPosition({50, 0, 0});
        if (i >= 24) objects[static_cast<std::size_t>(i)]->transform().SetPosition({0, 0, 0});
    }
    Step(engine);
    const auto firstEnter = std::find_if(log.begin(), log.end(), [](const auto& e) { return std::get<2>(e); });
    EXPECT_EQ(firstEnter - log.begin(), 2 * (2 * 6 * 6 + 6));
    EXPECT_EQ(log.end() - firstEnter, 2 * 2 * 6 * 6);
    EXPECT_TRUE(inOrder());
}

// A volume on "A/Body" touching B; each way of leaving play owes both exits once.
struct Rig {
    SceneObject* root;
    SceneObject* body;
    TriggerVolume* volume;
};

TEST(Trigger, LeavingPlayRaisesTheOwedExitsOnceAndComingBackEntersAgain) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Rig&)> leave;
        std::function<void(Engine&, Rig&)> back;  // empty: the object is gone for good
    };
    const std::vector<Case> cases = {
        {"disable", [](Engine&, Rig& r) { r.volume->SetEnabled(false); },
         [](Engine&, Rig& r) { r.volume->SetEnabled(true); }},
        {"deactivate", [](Engine&, Rig& r) { r.body->SetActive(false); },
         [](Engine&, Rig& r) { r.body->SetActive(true); }},
        {"deactivate parent", [](Engine&, Rig& r) { r.root->SetActive(false); },
         [](Engine&, Rig& r) { r.root->SetActive(true); }},
        // Retired while still active: out of play until the pool hides it and draws it again.
        {"retire", [](Engine& e, Rig& r) { e.RetireObject(r.root); },
         [](Engine&, Rig& r) {
             r.root->SetActive(false);
             r.root->SetActive(true);
         }},
        {"hidden, then retired",
         [](Engine& e, Rig& r) {
             r.root->SetActive(false);
             e.RetireObject(r.root);
         },
         [](Engine&, Rig& r) { r.root->SetActive(true); }},
        {"destroy", [](Engine&, Rig& r) { r.root->Destroy(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Log log;
        Rig rig{};
        rig.root = Place(engine, "A", 0);
        rig.body = rig.root->CreateChild("Body");
        SceneObject* b = Place(engine, "B", 0.5f);
        rig.volume = AddSphere(rig.body, &log);
        TriggerVolume* vb = AddSphere(b, &log);
        engine.RunFrame(0);
        Step(engine);
        ASSERT_EQ(log, (Log{"Body+B", "B+Body"}));

        log.clear();
        c.leave(engine, rig);
        engine.RunFrame(0);  // a frame without a fixed step: the end-of-frame destroy included
        EXPECT_EQ(log, (Log{"Body-B", "B-Body"}));
        EXPECT_TRUE(vb->touching().empty());
        Step(engine, 3);
        EXPECT_EQ(log.size(), 2u);
        if (!c.back) continue;

        log.clear();
        c.back(engine, rig);
        EXPECT_TRUE(log.empty());
        Step(engine);
        EXPECT_EQ(log, (Log{"Body+B", "B+Body"}));

        // Out and back between two steps: the new registration (same slot, same partner) is met afresh.
        log.clear();
        c.leave(engine, rig);
        engine.RunFrame(0);
        c.back(engine, rig);
        Step(engine);
        EXPECT_EQ(log, (Log{"Body-B", "B-Body", "Body+B", "B+Body"}));
    }
}

TEST(Trigger, ShapesScaleAndDimensions) {
    using S = TriggerVolume::Shape;
    struct Case {
        const char* name;
        S shapeA;
        Vector3 posA;       // local, under a parent at the origin
        Vector3 parentScale;
        Vector3 scaleA;
        Vector3 centerA;
        S shapeB;
        Vector3 posB;
        bool touch;
        bool sameObject = false;  // B's volume sits on A's object
    };
    const Vector3 one{1, 1, 1};
    const std::vector<Case> cases = {
        {"spheres just the sum of radii apart touch", S::Sphere, {0, 0, 0}, one, one, {}, S::Sphere, {1, 0, 0}, true},
        {"spheres just beyond it do not", S::Sphere, {0, 0, 0}, one, one, {}, S::Sphere, {1.01f, 0, 0}, false},
        {"sphere distance counts z", S::Sphere, {0, 0, 0}, one, one, {}, S::Sphere, {0.5f, 0, 1}, false},
        {"circles ignore z", S::Circle2D, {0, 0, 0}, one, one, {}, S::Circle2D, {0.5f, 0, 9}, true},
        {"sphere and circle never meet", S::Sphere, {0, 0, 0}, one, one, {}, S::Circle2D, {0, 0, 0}, false},
        {"sphere and box never meet", S::Sphere, {0, 0, 0}, one, one, {}, S::Box2D, {0, 0, 0}, false},
        {"boxes sharing an edge touch", S::Box2D, {0, 0, 0}, one, one, {}, S::Box2D, {1, 0.5f, 0}, true},
        {"boxes apart in y only", S::Box2D, {0, 0, 0}, one, one, {}, S::Box2D, {0, 1.2f, 0}, false},
        {"circle near a box corner", S::Box2D, {0, 0, 0}, one, {2, 2, 1}, {}, S::Circle2D, {1.3f, 1.3f, 0}, true},
        {"circle past a box corner", S::Box2D, {0, 0, 0}, one, {2, 2, 1}, {}, S::Circle2D, {1.4f, 1.4f, 0}, false},
        {"box width follows scale", S::Box2D, {0, 0, 0}, one, {4, 1, 1}, {}, S::Box2D, {2.5f, 0, 0}, true},
        {"box width follows scale, beyond", S::Box2D, {0, 0, 0}, one, {4, 1, 1}, {}, S::Box2D, {2.6f, 0, 0}, false},
        {"radius takes the largest axis, sign ignored", S::Sphere, {0, 0, 0}, one, {1, -3, 0}, {}, S::Sphere,
         {1.9f, 0, 0}, true},
        {"radius takes the largest axis, beyond", S::Sphere, {0, 0, 0}, one, {1, -3, 0}, {}, S::Sphere, {2.1f, 0, 0},
         false},
        // Parent scale 2: world position x 2, centre offset 0.5 -> 1, radius 1: centre at 3.
        {"parent scale moves and grows the volume", S::Sphere, {1, 0, 0}, {2, 2, 2}, one, {0.5f, 0, 0}, S::Sphere,
         {4.4f, 0, 0}, true},
        {"a flipped object mirrors its centre offset", S::Circle2D, {0, 0, 0}, one, {-1, 1, 1}, {1, 0, 0},
         S::Circle2D, {-1.9f, 0, 0}, true},
        {"an object does not touch itself", S::Sphere, {0, 0, 0}, one, one, {}, S::Sphere, {0, 0, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        SceneObject* parent = engine.scene().Create("P");
        parent->transform().SetLocalScale(c.parentScale);
        SceneObject* a = parent->CreateChild("A");
        a->transform().SetLocalPosition(c.posA);
        a->transform().SetLocalScale(c.scaleA);
        SceneObject* b = Place(engine, "B", 0);
        b->transform().SetPosition(c.posB);
        auto add = [](SceneObject* o, S shape) -> TriggerVolume* {
            if (shape == S::Sphere) return o->AddComponent<SphereTrigger>();
            if (shape == S::Circle2D) return o->AddComponent<CircleTrigger2D>();
            return o->AddComponent<BoxTrigger2D>();
        };
        TriggerVolume* va = add(a, c.shapeA);
        va->center = c.centerA;
        TriggerVolume* vb = add(c.sameObject ? a : b, c.shapeB);
        engine.RunFrame(0);
        Step(engine);
        EXPECT_EQ(va->touching().size(), c.touch ? 1u : 0u);
        EXPECT_EQ(vb->touching().size(), c.touch ? 1u : 0u);
    }
}

// Reacts to entering one named object by hiding another, or by switching its own volume off.
struct Saboteur : Cloneable<Saboteur> {
    std::string when;
    SceneObject* hide = nullptr;
    bool disableOwnVolume = false;
    void OnTriggerEnter(TriggerVolume* other) override {
        if (other->gameObject()->name() != when) return;
        if (hide) hide->SetActive(false);
        if (disableOwnVolume) gameObject()->GetComponent<TriggerVolume>()->SetEnabled(false);
    }
};

TEST(Trigger, HandlersMayHideObjectsAndSwitchVolumesOffMidDelivery) {
    Engine engine;
    Log log;
    SceneObject* a = Place(engine, "A", 0);
    SceneObject* b = Place(engine, "B", 0.5f);
    SceneObject* c = Place(engine, "C", -0.5f);
    SceneObject* d = Place(engine, "D", 0.2f);
    for (SceneObject* o : {a, b, c, d}) AddSphere(o, &log, 0.3f);  // pairs: A-B, A-C, A-D, B-D
    Saboteur* onA = a->AddComponent<Saboteur>();
    onA->when = "B";
    onA->hide = c;  // C has heard nothing yet, nor has A heard of C
    Saboteur* onD = d->AddComponent<Saboteur>();
    onD->when = "A";
    onD->disableOwnVolume = true;  // D and A have both heard of each other by then
    engine.RunFrame(0);
    Step(engine);
    // C is skipped altogether; D had heard only of A when it switched off, A and B of D.
    EXPECT_EQ(log, (Log{"A+B", "A+D", "B+A", "B+D", "D+A", "A-D", "B-D", "D-A"}));
    TriggerVolume* va = a->GetComponent<TriggerVolume>();
    ASSERT_EQ(va->touching().size(), 1u);
    EXPECT_EQ(va->touching()[0]->gameObject(), b);

    log.clear();
    Step(engine, 2);
    EXPECT_TRUE(log.empty());
    c->SetActive(true);
    Step(engine);
    EXPECT_EQ(log, (Log{"A+C", "C+A"}));
}

// Counts touching pairs the slow way, with the same rule (distance <= sum of radii).
// Nothing moves, then the last volume of the sweep leaves without anyone changing place: the
// step keeps what still touches and owes nothing more to what left.
TEST(Trigger, AStillFieldKeepsItsPairsAndTheLastVolumeLeavesCleanly) {
    Engine engine;
    Log log;
    SceneObject* a = Place(engine, "A", 0);
    SceneObject* b = Place(engine, "B", 0.5f);
    SceneObject* c = Place(engine, "C", 100);
    SceneObject* d = Place(engine, "D", 100.5f);
    for (SceneObject* o : {a, b, c, d}) AddSphere(o, &log);
    Step(engine, 2);
    EXPECT_EQ(log, (Log{"A+B", "B+A", "C+D", "D+C"}));
    log.clear();
    Step(engine, 3);  // a still field: no news
    EXPECT_TRUE(log.empty());
    d->GetComponent<TriggerVolume>()->SetEnabled(false);
    EXPECT_EQ(log, (Log{"C-D", "D-C"}));
    log.clear();
    Step(engine, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(c->GetComponent<TriggerVolume>()->touching().empty());
    ASSERT_EQ(a->GetComponent<TriggerVolume>()->touching().size(), 1u);
    d->GetComponent<TriggerVolume>()->SetEnabled(true);
    Step(engine);
    EXPECT_EQ(log, (Log{"C+D", "D+C"}));
}

// Two sides alternating along a row, each circle just the sum of radii from the next: contact
// counts whichever side's volume comes first along x, and one side never meets itself.
TEST(Trigger, AlternatingSidesTouchEdgeToEdge) {
    Engine engine;
    const int n = 6;
    std::vector<TriggerVolume*> row;
    for (int i = 0; i < n; ++i) {
        TriggerVolume* v = Place(engine, "R" + std::to_string(i), static_cast<float>(i))->AddComponent<CircleTrigger2D>();
        v->radius = 0.5f;
        v->team = static_cast<std::uint8_t>(1 + i % 2);
        row.push_back(v);
    }
    TriggerVolume* loner = Place(engine, "Same", 2)->AddComponent<CircleTrigger2D>();  // on R2, its own side
    loner->radius = 0.5f;
    loner->team = 1;
    engine.RunFrame(0);
    Step(engine);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(row[static_cast<std::size_t>(i)]->touching().size(), i == 0 || i == n - 1 ? 1u : 2u + (i == 1 || i == 3));
    }
    EXPECT_EQ(loner->touching().size(), 2u);  // R1 and R3, not R2
}

// Teams: a side's volumes (same team other than 0) never meet; team 0 meets everyone.
// A pile of two sides where everyone touches the other side; volumes leave it one by one in an
// order unlike the one they met in, each way of leaving taken in turn. Each leaving owes one exit
// to each side of each of its pairs, and every list left behind still names exactly the volumes
// it touches.
TEST(Trigger, VolumesLeavingAPileLeaveEveryOtherListTrue) {
    Engine engine;
    const int n = 48;
    std::vector<TriggerVolume*> volumes;
    long enters = 0, exits = 0;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = Place(engine, "V" + std::to_string(i), static_cast<float>(i % 7) * 0.1f);
        Tally* tally = o->AddComponent<Tally>();
        tally->enters = &enters;
        tally->exits = &exits;
        TriggerVolume* v = AddSphere(o, nullptr, 1);
        v->team = static_cast<std::uint8_t>(1 + i % 2);
        volumes.push_back(v);
    }
    engine.RunFrame(0);
    Step(engine);
    ASSERT_EQ(enters, 2L * (n / 2) * (n / 2));
    std::vector<bool> out(n, false);
    for (int k = 0; k < 3 * n / 4; ++k) {
        SCOPED_TRACE(k);
        const int i = k * 29 % n;  // 29 and 48 share no factor: no volume is taken twice
        TriggerVolume* v = volumes[static_cast<std::size_t>(i)];
        const long pairs = static_cast<long>(v->touching().size());
        exits = 0;
        switch (k % 3) {
            case 0: v->SetEnabled(false); break;
            case 1: v->gameObject()->SetActive(false); break;
            case 2: v->gameObject()->Destroy(); break;
        }
        engine.RunFrame(0);
        EXPECT_EQ(exits, 2 * pairs);
        out[static_cast<std::size_t>(i)] = true;
        for (int j = 0; j < n; ++j) {
            if (out[static_cast<std::size_t>(j)]) continue;
            std::set<const TriggerVolume*> want, got;
            const TriggerVolume* p = volumes[static_cast<std::size_t>(j)];
            for (int q = 0; q < n; ++q)
                if (!out[static_cast<std::size_t>(q)] && q % 2 != j % 2) want.insert(volumes[static_cast<std::size_t>(q)]);
            got.insert(p->touching().begin(), p->touching().end());
            EXPECT_EQ(p->touching().size(), got.size()) << "listed twice";
            ASSERT_EQ(got, want) << j;
        }
    }
    // The rest step on: no pair is lost or told again.
    enters = exits = 0;
    Step(engine, 2);
    EXPECT_EQ(enters + exits, 0);
}

TEST(Trigger, SweepMatchesBruteForceOnALongMovingRow) {
    Engine engine;
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> radius(0.2f, 0.8f), jitter(-0.3f, 0.3f), lane(-0.3f, 0.3f);
    const int n = 2000;
    std::vector<TriggerVolume*> volumes;
    long enters = 0, exits = 0;
    for (int i = 0; i < n; ++i) {
        SceneObject* o = Place(engine, "V" + std::to_string(i), static_cast<float>(i) * 0.6f);
        Tally* tally = o->AddComponent<Tally>();
        tally->enters = &enters;
        tally->exits = &exits;
        TriggerVolume* v = i % 3 == 2 ? static_cast<TriggerVolume*>(o->AddComponent<CircleTrigger2D>())
                                      : static_cast<TriggerVolume*>(o->AddComponent<SphereTrigger>());
        v->radius = radius(rng);
        v->team = static_cast<std::uint8_t>(i % 5 < 3 ? i % 5 % 2 + 1 : 0);  // teams 1, 2, 1, 0, 0
        volumes.push_back(v);
    }
    EXPECT_EQ(TriggerSystem::Of(engine).volumeCount(), n);
    engine.RunFrame(0);
    using Key = std::pair<const TriggerVolume*, const TriggerVolume*>;
    std::set<Key> before;
    // Rounds 0-3 and 7 move everyone (a sweep is cheaper then); 4-6 change a few volumes in a
    // still field (only those ask again): a few walk, then radii grow and shrink in place, then
    // some change sides.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const bool few = round >= 4 && round < 7;
        for (std::size_t i = 0; few && i < volumes.size(); ++i) {
            TriggerVolume* v = volumes[i];
            if (round == 4 && i % 7 == 0) {
                Vector3 p = v->transform().position();
                v->transform().SetPosition({p.x + 3 * jitter(rng), lane(rng), lane(rng)});
            }
            if (round == 5 && i % 5 == 1) v->radius = i % 2 ? 1.4f : 0.1f;
            if (round == 6 && i % 4 == 2) v->team = static_cast<std::uint8_t>((v->team + 1) % 3);
        }
        for (TriggerVolume* v : few ? std::vector<TriggerVolume*>{} : volumes) {
            Vector3 p = v->transform().position();
            v->transform().SetPosition({p.x + jitter(rng), lane(rng), lane(rng)});
            if (v->gameObject()->id() % 2) {  // read back, as the game and the trigger step do
                (void)v->transform().position();
                (void)v->transform().lossyScale();
            }
        }
        if (round == 2) std::reverse(volumes.begin(), volumes.end());  // no reliance on list order
        if (round == 3)  // half the row jumps elsewhere at once
            for (int i = 0; i < n; i += 2)
                volumes[static_cast<std::size_t>(i)]->transform().SetPosition({static_cast<float>(n - i) * 0.6f, 0, 0});
        enters = exits = 0;
        Step(engine);
        std::set<Key> expected, found;
        for (int i = 0; i < n; ++i) {
            const TriggerVolume* p = volumes[static_cast<std::size_t>(i)];
            for (const TriggerVolume* q : p->touching()) found.insert(std::minmax(p, q));
            for (int j = i + 1; j < n; ++j) {
                const TriggerVolume* q = volumes[static_cast<std::size_t>(j)];
                if (p->Is2D() != q->Is2D() || (p->team != 0 && p->team == q->team)) continue;
                Vector3 d = p->transform().position() - q->transform().position();
                if (p->Is2D()) d.z = 0;
                float s = p->radius + q->radius;
                if (d.SqrMagnitude() <= s * s) expected.insert(std::minmax(p, q));
            }
        }
        EXPECT_GT(expected.size(), static_cast<std::size_t>(n) / 4);  // enough to mean something
        EXPECT_EQ(found, expected);
        // Only what changed is told, to both sides; a pair that stays says nothing.
        long began = 0, ended = 0;
        for (const Key& k : expected) began += before.count(k) ? 0 : 1;
        for (const Key& k : before) ended += expected.count(k) ? 0 : 1;
        EXPECT_EQ(enters, 2 * began);
        EXPECT_EQ(exits, 2 * ended);
        before = expected;
    }
}

}  // namespace
