// Scene objects: hierarchy, activity, lifecycle hooks and template copies.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene_object.h"

namespace {

// Checks scene objects by building small trees in an Engine, driving them with RunFrame and
// comparing what comes out. The behaviours at the top append "label:hook" strings to a vector
// owned by the test, so one expected list pins down both which hooks ran and in what order. The
// trace pointer has to be handed over after AddComponent, and a Probe that has none yet drops its
// notes. RunFrame takes microseconds: the first frame has delta 0, and a later frame of 20000 is
// 0.02 s, enough for one fixed step. The remaining tests need few frames or none and read lookups,
// transforms and copies directly.
struct Probe : Cloneable<Probe> {
    std::vector<std::string>* trace = nullptr;
    std::string label = "probe";
    int hp = 10;
    std::vector<int> list;
    SceneObject* inner = nullptr;  // points into the same tree
    SceneObject* outside = nullptr;
    void Note(const char* hook) {
        if (trace) trace->push_back(label + ":" + hook);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void RemapReferences(const CloneMap& map) override { map.Remap(inner); }
};

// Each has some of the hooks; all write to one trace, so the order across kinds shows.
struct StartOnly : Cloneable<StartOnly> {
    // Unlike Probe, this behaviour and the ones below don't check for null, so a test must set the
    // trace before it runs a frame. The GetComponent test leaves it unset and gets by because it
    // runs no frame.
    std::vector<std::string>* trace = nullptr;
    std::string label;
    SceneObject* disableOnStart = nullptr;
    void Start() override {
        trace->push_back(label + ":Start");
        // Switches another object off while the pass is still walking the behaviours, which shows
        // whether one further down the line is skipped at once.
        if (disableOnStart) disableOnStart->SetActive(false);
    }
};
struct UpdateOnly : Cloneable<UpdateOnly> {
    std::vector<std::string>* trace = nullptr;
    std::string label;
    void Update() override { trace->push_back(label + ":Update"); }
};
struct FixedAndLate : Cloneable<FixedAndLate> {
    std::vector<std::string>* trace = nullptr;
    std::string label;
    // There is no Update here, yet Start must still run in the Update pass when no fixed step came
    // first.
    void Start() override { trace->push_back(label + ":Start"); }
    void FixedUpdate() override { trace->push_back(label + ":FixedUpdate"); }
    void LateUpdate() override { trace->push_back(label + ":LateUpdate"); }
};
// A hook declared private still counts.
class PrivateUpdate : public Cloneable<PrivateUpdate> {
public:
    std::vector<std::string>* trace = nullptr;

private:
    void Update() override { trace->push_back("private:Update"); }
};

TEST(Scene, HooksAndStartRunInTheOrderBehavioursWereEnabledWhateverHooksTheyHave) {
    Engine engine;
    std::vector<std::string> trace;
    // Returns the concrete type it was given, so s1 stays a StartOnly* and its disableOnStart can
    // be set below. PrivateUpdate has no label and is therefore wired up by hand.
    auto add = [&](auto* b, const char* label) {
        b->trace = &trace;
        b->label = label;
        return b;
    };
    SceneObject* o = engine.scene().Create("o");
    add(o->AddComponent<UpdateOnly>(), "u1");
    StartOnly* s1 = add(o->AddComponent<StartOnly>(), "s1");
    add(o->AddComponent<FixedAndLate>(), "f1");
    add(o->AddComponent<UpdateOnly>(), "u2");
    SceneObject* later = engine.scene().Create("later");
    add(later->AddComponent<FixedAndLate>(), "f2");
    s1->disableOnStart = later;  // f2 leaves play before its turn comes
    o->AddComponent<PrivateUpdate>()->trace = &trace;

    engine.RunFrame(20000);  // delta 0: no fixed step, Start comes with the first Update pass
    // Start and Update share one walk: u1 updates before s1 and f1 have started. f2 was enabled
    // before PrivateUpdate but is off by its turn, so it gets neither Start nor LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"u1:Update", "s1:Start", "f1:Start", "u2:Update", "private:Update",
                                               "f1:LateUpdate"}));
    trace.clear();
    later->SetActive(true);  // enabled again: now last in line
    engine.RunFrame(20000);
    // This frame has a fixed step, which comes before Update. f2 never got its Start, so that is
    // still owed and runs right before its first FixedUpdate; f1 has started already and does not
    // start again.
    EXPECT_EQ(trace, (std::vector<std::string>{"f1:FixedUpdate", "f2:Start", "f2:FixedUpdate", "u1:Update",
                                               "u2:Update", "private:Update", "f1:LateUpdate", "f2:LateUpdate"}));
}

// Lookups are kept per object: a component added later is found, the first match wins, and
// asking by base and by derived type in turn gives each its own answer.
TEST(Scene, GetComponentFindsTheFirstMatchAlsoAfterLaterAdditions) {
    Engine engine;
    SceneObject* o = engine.scene().Create("o");
    // Asking before anything is added matters: a kept "not found" answer must not outlive the
    // AddComponent calls below.
    EXPECT_EQ(o->GetComponent<UpdateOnly>(), nullptr);
    StartOnly* s = o->AddComponent<StartOnly>();
    EXPECT_EQ(o->GetComponent<UpdateOnly>(), nullptr);
    UpdateOnly* u = o->AddComponent<UpdateOnly>();
    EXPECT_EQ(o->GetComponent<UpdateOnly>(), u);  // missing a moment ago
    o->AddComponent<UpdateOnly>();
    EXPECT_EQ(o->GetComponent<UpdateOnly>(), u);  // still the first
    // StartOnly was added first, so it is the first match for the base type, while the derived
    // type asked for next must still give u.
    EXPECT_EQ(o->GetComponent<Behaviour>(), s);
    EXPECT_EQ(o->GetComponent<UpdateOnly>(), u);
    EXPECT_EQ(o->GetComponent<const StartOnly>(), s);
    SceneObject* copy = o->Instantiate(nullptr);
    EXPECT_NE(copy->GetComponent<UpdateOnly>(), u);
    // The copy must answer with its own component and not with one kept from the object it was
    // copied from.
    EXPECT_EQ(copy->GetComponent<UpdateOnly>()->gameObject(), copy);
}

TEST(Scene, FindByNameAndPathAndSiblingOrder) {
    Engine engine;
    SceneObject* root = engine.scene().Create("Unit");
    SceneObject* pivot = root->CreateChild("Pivot");
    SceneObject* image = pivot->CreateChild("Image");
    SceneObject* shadow = pivot->CreateChild("Shadow");
    // A path on an object starts at its children and leaves out its own name; a path on the scene
    // starts with the root's name.
    EXPECT_EQ(root->Find("Pivot/Image"), image);
    EXPECT_EQ(engine.scene().Find("Unit/Pivot/Shadow"), shadow);
    EXPECT_EQ(root->Find("Pivot/Nope"), nullptr);
    EXPECT_EQ(root->FindChild("Image"), nullptr);  // not a direct child
    shadow->SetAsFirstSibling();
    EXPECT_EQ(pivot->GetChild(0), shadow);
    // Image was at index 0 and Shadow at 1; moving Shadow to the front pushes Image to 1.
    EXPECT_EQ(image->GetSiblingIndex(), 1);
}

TEST(Scene, ActiveInHierarchyFollowsParentsAndHooksRunInOrder) {
    Engine engine;
    std::vector<std::string> trace;
    SceneObject* root = engine.scene().Create("root");
    SceneObject* child = root->CreateChild("child");
    // Switched off before the component is added, so Awake is held back until the trace is in
    // place and can be seen.
    child->SetActive(false);
    Probe* p = child->AddComponent<Probe>();
    p->trace = &trace;
    EXPECT_TRUE(trace.empty());  // no Awake while inactive
    child->SetActive(true);
    engine.RunFrame(20000);  // first frame: delta 0, no fixed step
    engine.RunFrame(20000);
    // Only the parent is switched off. The child's own flag stays true, but it leaves play and
    // gets OnDisable.
    root->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    std::vector<std::string> want = {"probe:Awake",       "probe:OnEnable", "probe:Start", "probe:Update",
                                     "probe:FixedUpdate", "probe:Update",   "probe:OnDisable"};
    EXPECT_EQ(trace, want);
    engine.RunFrames(2, 20000);
    EXPECT_EQ(trace.size(), want.size());  // inactive: no hooks
}

TEST(Scene, WorldPositionComposesParentsRotationAndScale) {
    Engine engine;
    SceneObject* root = engine.scene().Create("root");
    root->transform().SetLocalPosition({10, 0, 0});
    root->transform().SetLocalScale({2, 2, 2});
    root->transform().SetLocalEulerAngles({0, 0, 90});
    SceneObject* child = root->CreateChild("child");
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale first, then turn, then shift: (1,0,0) doubles to (2,0,0), turns by 90 degrees to
    // (0,2,0) and moves to (10,2,0).
    Vector3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    // The same steps undone: (10,4,0) less (10,0,0) is (0,4,0), turned back (4,0,0), halved
    // (2,0,0).
    child->transform().SetPosition({10, 4, 0});
    EXPECT_NEAR(child->transform().localPosition().x, 2, 1e-4);
    EXPECT_NEAR(child->transform().localPosition().y, 0, 1e-4);
}

// The general rotation formula, written out: what every rotation must give to the last bit.
Vector3 RotatedByFormula(Quaternion q, Vector3 v) {
    Vector3 u{q.x, q.y, q.z};
    // For 90 degrees about z, u is (0,0,0.707) and w 0.707. With v = (1,0,0), t is (0,1.414,0), t
    // * w is (0,1,0) and u x t is (-1,0,0), so the sum is (0,1,0).
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    // Keep the order of these sums: results are compared bit by bit, and float addition grouped
    // differently can round differently.
    return v + t * q.w + Vector3::Cross(u, t);
}

// Most of the scene is unturned and takes a shortcut; its floats must be the formula's own,
// the sign of every zero included (-0 comes out +0), whatever the signs of the axis's zeros.
TEST(Scene, AnUnturnedRotationGivesTheFormulasFloatsZeroSignsIncluded) {
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities are here because 0 * inf is NaN: the formula does not hand such a vector back
    // unchanged, so a shortcut that simply returned v would fail.
    const float values[] = {0.f, -0.f, 1.f, -2.5f, 1e-42f, -1e-42f, 3.4e38f, -3.4e38f, 0.1f, inf, -inf,
                            std::numeric_limits<float>::quiet_NaN()};
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    // Bits are compared because == takes -0 and +0 as equal. NaNs count as equal to each other
    // whatever their bits, and a != a is true only for NaN.
    auto same = [&](float a, float b) { return bits(a) == bits(b) || (a != a && b != b); };
    // Each bit of the counter picks the sign of one axis zero: 5, for example, gives -0 in x and z
    // and +0 in y.
    for (int signs = 0; signs < 8; ++signs) {
        Quaternion q;
        q.x = (signs & 1) ? -0.f : 0.f;
        q.y = (signs & 2) ? -0.f : 0.f;
        q.z = (signs & 4) ? -0.f : 0.f;
        for (float a : values)
            for (float b : values)
                for (float c : values) {
                    // 12 values in three places under 8 sign patterns make 13824 cases; the ASSERT
                    // ends the test at the first mismatch instead of reporting them all.
                    const Vector3 got = q.Rotate({a, b, c}), want = RotatedByFormula(q, {a, b, c});
                    ASSERT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z))
                        << "axis signs " << signs << ", v = (" << a << ", " << b << ", " << c << ")";
                }
    }
    // A turned one goes through the formula as before.
    const Quaternion turned = Quaternion::Euler({0, 0, 90});
    const Vector3 got = turned.Rotate({1, -0.f, 0}), want = RotatedByFormula(turned, {1, -0.f, 0});
    EXPECT_TRUE(same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z));
}

// World figures are kept between reads; every change above or at a transform must show.
TEST(Scene, WorldFiguresFollowEveryChangeAboveThemAfterBeingRead) {
    Engine engine;
    SceneObject* top = engine.scene().Create("top");
    SceneObject* mid = top->CreateChild("mid");
    SceneObject* leaf = mid->CreateChild("leaf");
    SceneObject* other = engine.scene().Create("other");
    other->transform().SetLocalPosition({100, 0, 0});
    leaf->transform().SetLocalPosition({1, 0, 0});
    auto near = [](Vector3 a, Vector3 b) { return Vector3::Distance(a, b) < 1e-4f; };
    // These first reads fill the kept figures. Without a read between changes, a figure that went
    // stale would not show.
    EXPECT_TRUE(near(leaf->transform().position(), {1, 0, 0}));
    EXPECT_TRUE(near(leaf->transform().lossyScale(), {1, 1, 1}));

    top->transform().SetLocalPosition({10, 0, 0});  // two levels up
    EXPECT_TRUE(near(leaf->transform().position(), {11, 0, 0}));
    mid->transform().SetLocalScale({3, 2, 1});
    EXPECT_TRUE(near(leaf->transform().position(), {13, 0, 0}));
    EXPECT_TRUE(near(leaf->transform().lossyScale(), {3, 2, 1}));
    top->transform().SetLocalEulerAngles({0, 0, 90});
    // The leaf's offset of 3 along x now points along y from the top's (10,0,0).
    EXPECT_TRUE(near(leaf->transform().position(), {10, 3, 0}));
    EXPECT_NEAR(leaf->transform().eulerAngles().z, 90, 1e-3);
    // (0,6,0) from the top, turned back to (6,0,0) and divided by mid's x scale of 3, gives a
    // local x of 2.
    leaf->transform().SetPosition({10, 6, 0});  // through the parent's kept figures
    EXPECT_TRUE(near(leaf->transform().localPosition(), {2, 0, 0}));
    EXPECT_TRUE(near(leaf->transform().position(), {10, 6, 0}));

    // The local figures are kept and the world ones change: mid sits at other's 100 and scales the
    // leaf's 2 by 3, giving 106. The top's turn no longer applies.
    mid->SetParent(other);  // a new chain above
    EXPECT_TRUE(near(leaf->transform().position(), {106, 0, 0}));
    EXPECT_NEAR(leaf->transform().eulerAngles().z, 0, 1e-3);
    other->transform().SetLocalScale({2, 2, 2});
    // Both scales now multiply: 100 + 2 * 3 * 2 = 112.
    EXPECT_TRUE(near(leaf->transform().position(), {112, 0, 0}));
    EXPECT_TRUE(near(leaf->transform().lossyScale(), {6, 4, 2}));
}

// Lookups by name are kept while this count stands still: every way children or names change
// must move it, and moving or hiding objects must not.
TEST(Scene, EveryChangeOfChildrenOrNamesIsCounted) {
    Engine engine;
    SceneObject* root = engine.scene().Create("root");
    SceneObject* a = root->CreateChild("a");
    SceneObject* b = root->CreateChild("b");
    // Tests only that the count moved, not by how much, so one change may count several times.
    auto counted = [](const std::function<void()>& change) {
        const std::uint64_t before = SceneObject::hierarchyChanges();
        change();
        return SceneObject::hierarchyChanges() != before;
    };
    EXPECT_TRUE(counted([&] { root->CreateChild("c"); })) << "a new child";
    EXPECT_TRUE(counted([&] { b->SetParent(a); })) << "a new parent";
    EXPECT_TRUE(counted([&] { b->SetParent(nullptr); })) << "made a root";
    // By now the root holds a and c, so index 1 is c, and moving it to the front really changes
    // the order.
    EXPECT_TRUE(counted([&] { root->GetChild(1)->SetAsFirstSibling(); })) << "reordered";
    EXPECT_TRUE(counted([&] { a->SetName("Pivot"); })) << "renamed";
    EXPECT_TRUE(counted([&] { a->Instantiate(root); })) << "a copy placed";
    // Destroy takes effect at the end of a frame, so the frame has to run inside the measured
    // change.
    EXPECT_TRUE(counted([&] {
        a->Destroy();
        engine.RunFrame(0);
    })) << "deleted";
    EXPECT_FALSE(counted([&] {
        root->GetChild(0)->SetActive(false);
        root->GetChild(0)->transform().SetLocalPosition({1, 2, 3});
        (void)root->FindChild("c");
    })) << "hidden, moved or looked up";
}

TEST(Scene, CopyOfATemplateKeepsFieldsAndChildrenAndSharesNothingMutable) {
    Engine engine;
    std::vector<std::string> trace;
    SceneObject* outsider = engine.scene().Create("outsider");
    SceneObject* tmpl = engine.scene().Create("Unit");
    tmpl->SetActive(false);
    tmpl->SetTag("Character");
    SceneObject* pivot = tmpl->CreateChild("Pivot");
    pivot->transform().SetLocalScale({1, 2, 1});
    Probe* p = tmpl->AddComponent<Probe>();
    // The pointer is copied along with the other fields, so the copy writes to this same trace.
    // The template stays inactive, so the hooks seen at the end are the copy's.
    p->trace = &trace;
    p->hp = 77;
    p->list = {1, 2, 3};
    p->inner = pivot;
    p->outside = outsider;

    SceneObject* copy = tmpl->Instantiate(nullptr);
    Probe* c = copy->GetComponent<Probe>();
    ASSERT_NE(c, p);
    EXPECT_EQ(c->hp, 77);
    EXPECT_EQ(c->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy->tag(), "Character");
    EXPECT_FALSE(copy->activeSelf());
    ASSERT_NE(copy->Find("Pivot"), nullptr);
    EXPECT_NE(copy->Find("Pivot"), pivot);
    // Probe::RemapReferences passes this pointer through the clone map; without that it would
    // still point at the template's Pivot.
    EXPECT_EQ(c->inner, copy->Find("Pivot"));  // rewired into the copy
    EXPECT_EQ(c->outside, outsider);           // outside references stay
    EXPECT_EQ(copy->Find("Pivot")->transform().localScale(), (Vector3{1, 2, 1}));

    // Writes to the copy's number, list and child, then reads the template's to show that none of
    // them is shared.
    c->hp = 1;
    c->list.push_back(4);
    copy->Find("Pivot")->transform().SetLocalScale({3, 3, 3});
    EXPECT_EQ(p->hp, 77);
    EXPECT_EQ(p->list.size(), 3u);
    EXPECT_EQ(pivot->transform().localScale(), (Vector3{1, 2, 1}));

    EXPECT_TRUE(trace.empty());  // the inactive copy is not awake yet
    copy->SetActive(true);
    // No frame has run, so both hooks must come from within SetActive itself.
    EXPECT_EQ(trace, (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
}

TEST(Scene, DestroyRemovesAtTheEndOfTheFrameWithOnDestroy) {
    Engine engine;
    std::vector<std::string> trace;
    SceneObject* o = engine.scene().Create("gone");
    o->AddComponent<Probe>()->trace = &trace;
    o->Destroy();
    // Until the frame ends, a destroyed object can still be found by name.
    EXPECT_EQ(engine.scene().Find("gone"), o);
    engine.RunFrame(16667);
    EXPECT_EQ(engine.scene().Find("gone"), nullptr);
    // Looks at the last entry alone, so hooks that ran earlier do not matter.
    EXPECT_EQ(trace.back(), "probe:OnDestroy");
}

}  // namespace
