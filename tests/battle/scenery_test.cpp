// The battle field's scenery and the camera: trees turning with the hero, merged look requests,
// the reset, drifting clouds and the sky on a scenery built from the game's own data; the
// camera's follow, limits and shake; the smoothing helpers' figures; and the whole of it wired
// into the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "battle/Battle_Manager.h"
#include "battle/Enviroment_Manager.h"
#include "battle/Nature_Script.h"
#include "battle/SmoothFollow_Script.h"
#include "characters/Player_Script.h"
#include "core/Game_Manager.h"
#include "data/ContentFixture.h"
#include "data/ContentLoader.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/smoothing.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "scene/SceneryBuilder.h"
#include "support/game_fixture.h"

namespace {

// Both pictures are checked, so a tree with both shown or both hidden counts as neither woody nor
// devastated. A false result here therefore does not imply ShowsDevastated.
bool ShowsWoody(const Nature_Script& n) {
    return n.controlObj_Woody->activeSelf() && !n.controlObj_Devastated->activeSelf();
}
bool ShowsDevastated(const Nature_Script& n) {
    return n.controlObj_Devastated->activeSelf() && !n.controlObj_Woody->activeSelf();
}

// Builds the scenery from the real content but does not run its start-up routine, so the tree row
// is empty until a test calls PlaceTree or StartUp. Exact positions and indexes can then be
// checked on hand-placed trees.
class SceneryTest : public ::testing::Test {
protected:
    SceneryTest() {
        Battle_Manager::Instance = nullptr;  // a normal battle unless a test says otherwise
        std::string error;
        EXPECT_TRUE(LoadContent(DefaultContentDir(), content, error)) << error;
        scenery = BuildScenery(engine.scene().Create("Managers"), content.scenery);
        m = scenery.manager;
    }
    // The special battle test points Instance at a component living in this fixture's engine. The
    // destructor body runs before the members go, so the static pointer is cleared while that
    // engine still exists.
    ~SceneryTest() override { Battle_Manager::Instance = nullptr; }

    // A tree placed by hand at x, as the row routine places one.
    Nature_Script* PlaceTree(float x) {
        // The list size is read before the push, so the id given to Init_Func equals the tree's
        // index in treeClassList. Tests that work through the manager place trees in ascending x,
        // as the real rows are laid out.
        SceneObject* o = m->treeObj->Instantiate(m->treeGroupTrf);
        o->transform().SetLocalPosition({x, 0, 0});
        Nature_Script* n = o->GetComponent<Nature_Script>();
        n->Init_Func(NatureType::Tree, static_cast<std::int32_t>(m->treeClassList.size()), x);
        m->treeClassList.push_back(n);
        return n;
    }
    // Three simulated seconds are enough for the routine to fill both rows and the cloud layers;
    // tests that look at them must call this first.
    void StartUp() {
        m->StartRoutine("Init_Cor", m->Init_Cor());
        engine.RunSeconds(3);
    }
    // The shrink and the hop act on this inner object, so the tree's own transform keeps its place
    // in the row throughout a change.
    static Transform& Control(Nature_Script* n) { return n->controlObj->transform(); }

    // Declared first so that it is destroyed last: the scenery's objects live in this engine's
    // scene, and m is only a borrowed pointer to the manager there.
    Engine engine{11};
    ContentData content;
    Scenery scenery;
    Enviroment_Manager* m = nullptr;
};

// The turning point lies 7.5 to the left of the tree, here 20 - 7.5 = 12.5. The comparison is
// strict in both directions: a hero at exactly 12.5 turns nothing, 12.51 starts the woody change,
// and only a value below 12.5 starts the way back.
TEST_F(SceneryTest, ATreeAtTwentyTurnsWoodyPastTwelveAndAHalfWithAShrinkSwapAndHop) {
    Nature_Script* tree = PlaceTree(20);
    EXPECT_FLOAT_EQ(tree->naturePosX, 12.5f);
    EXPECT_EQ(tree->workType, NatureWorkType::Devastated);
    EXPECT_TRUE(ShowsDevastated(*tree));

    m->OnWoody_Func(12.5f);
    EXPECT_FALSE(tree->isWorking);
    EXPECT_EQ(m->treeID_Check, 0);
    m->OnWoody_Func(12.51f);
    EXPECT_TRUE(tree->isWorking);
    // workType takes the new value as soon as the change starts, while the picture is swapped
    // later, so the two disagree during the shrink.
    EXPECT_EQ(tree->workType, NatureWorkType::Woody);
    EXPECT_EQ(m->treeID_Check, 1);

    engine.RunSeconds(0.2f);  // shrinking, still burnt
    EXPECT_LT(Control(tree).localScale().y, 1.f);
    EXPECT_TRUE(ShowsDevastated(*tree));
    engine.RunSeconds(0.2f);  // swapped, growing back while it hops
    EXPECT_TRUE(ShowsWoody(*tree));
    EXPECT_GT(Control(tree).localPosition().y, 0.f);
    // Brings the total to 1.2 s since the request, by which time the whole woody change is over.
    engine.RunSeconds(0.8f);
    EXPECT_FALSE(tree->isWorking);
    // Exact comparison on purpose: the change has to finish by setting scale and position to their
    // rest values, or small errors would add up over repeated changes.
    EXPECT_EQ(Control(tree).localScale().y, 1.f);
    EXPECT_EQ(Control(tree).localPosition(), Vector3::Zero());

    // Falling back behind it turns it burnt again.
    m->OnDevastated_Func(12.6f);
    // At 12.6 the hero is still past the turning point of 12.5, so the tree stays woody.
    EXPECT_FALSE(tree->isWorking);
    m->OnDevastated_Func(12.4f);
    EXPECT_TRUE(tree->isWorking);
    // The change back to burnt is the shorter one and is over within 0.7 s.
    engine.RunSeconds(0.7f);
    EXPECT_EQ(tree->workType, NatureWorkType::Devastated);
    EXPECT_TRUE(ShowsDevastated(*tree));
    EXPECT_FALSE(tree->isWorking);
}

// A request made while a tree is changing must not interrupt it. What counts is the last look
// asked for: if it differs from the one under way, a second change follows; if it matches, nothing
// more happens.
TEST_F(SceneryTest, RequestsDuringAChangeAreCarriedOutOrCancelledWhenItEnds) {
    struct Case {
        const char* name;
        bool startWoody;
        std::vector<bool> during;  // true: woody asked for
        bool followUp;             // a second change starts when the first ends
        NatureWorkType final;
    } cases[] = {
        {"woody, then devastated", true, {false}, true, NatureWorkType::Devastated},
        {"woody, then devastated and woody", true, {false, true}, false, NatureWorkType::Woody},
        {"devastated, then woody", false, {true}, true, NatureWorkType::Woody},
        {"devastated, then woody and devastated", false, {true, false}, false, NatureWorkType::Devastated},
        // The latest request wins: asking for the look under way and then the other still ends
        // on the other, where the hero finally stands.
        {"woody, then woody and devastated", true, {true, false}, true, NatureWorkType::Devastated},
    };
    float x = 10;
    for (const Case& c : cases) {
        // Each case gets a new tree, at 15, 20, 25, 30 and 35, so no state carries over. Requests
        // go straight to the tree, leaving the manager's index out of it.
        Nature_Script* tree = PlaceTree(x += 5);
        // With the 0.1 s run before the extra requests, the check falls 1.15 s after a woody start
        // or 0.6 s after a devastated one. By then the first change has ended, so isWorking tells
        // whether a second one has begun.
        const float firstChange = c.startWoody ? 1.05f : 0.5f;
        if (c.startWoody)
            tree->OnWoody_Func();
        else
            tree->OnDevastated_Func();
        engine.RunSeconds(0.1f);
        // No frame runs between these requests, so they all arrive during the first change and
        // have to be merged there.
        for (bool woody : c.during) woody ? tree->OnWoody_Func() : tree->OnDevastated_Func();
        engine.RunSeconds(firstChange);
        EXPECT_EQ(tree->isWorking, c.followUp) << c.name;
        engine.RunSeconds(2);
        EXPECT_FALSE(tree->isWorking) << c.name;
        // Both flags must be down once the tree has settled, whichever requests it received.
        EXPECT_FALSE(tree->isWork_Woody || tree->isWork_Devastated) << c.name;
        EXPECT_EQ(tree->workType, c.final) << c.name;
        EXPECT_EQ(ShowsWoody(*tree), c.final == NatureWorkType::Woody) << c.name;
        EXPECT_EQ(Control(tree).localScale().y, 1.f) << c.name;
    }
}

// In a special battle workType still becomes Woody although the burnt picture stays, so workType
// alone does not tell what is on screen.
TEST_F(SceneryTest, ASpecialBattlePlaysTheChangeButKeepsTheBurntLook) {
    Battle_Manager* battle = engine.scene().Create("Battle_Manager")->AddComponent<Battle_Manager>();
    battle->battleType = BattleType::Special;
    Battle_Manager::Instance = battle;
    Nature_Script* tree = PlaceTree(20);
    m->OnWoody_Func(30);
    engine.RunSeconds(0.4f);
    EXPECT_GT(Control(tree).localPosition().y, 0.f);  // the hop plays
    engine.RunSeconds(1);
    EXPECT_EQ(tree->workType, NatureWorkType::Woody);
    EXPECT_TRUE(ShowsDevastated(*tree));
}

// The trees turn at -7.5 and -6.5. The index may rest one past the last tree (2 here) or one
// before the first (-1), and further calls in the same direction must leave it there instead of
// reading outside the list.
TEST_F(SceneryTest, TheHeroPastTheEndOfARowLeavesItsIndexInRange) {
    Nature_Script* a = PlaceTree(0);
    Nature_Script* b = PlaceTree(1);
    m->OnWoody_Func(500);
    EXPECT_EQ(m->treeID_Check, 2);
    m->OnWoody_Func(600);  // nothing more to turn
    EXPECT_EQ(m->treeID_Check, 2);
    // Lets the woody changes finish, so that the way back starts from settled trees.
    engine.RunSeconds(1.2f);
    m->OnDevastated_Func(-500);
    EXPECT_EQ(m->treeID_Check, -1);
    m->OnDevastated_Func(-600);
    engine.RunSeconds(1);
    EXPECT_EQ(a->workType, NatureWorkType::Devastated);
    EXPECT_EQ(b->workType, NatureWorkType::Devastated);
    m->OnWoody_Func(-6.9f);  // back on the field: the first tree turns again
    // -6.9 lies between the two turning points, so only the first tree turns and the index goes
    // from -1 to 1, the next tree to check.
    EXPECT_EQ(m->treeID_Check, 1);
    EXPECT_TRUE(a->isWorking);
}

TEST_F(SceneryTest, StartUpFillsTheRowsAndCloudLayersAndAResetBurnsEverythingAgain) {
    StartUp();
    EXPECT_EQ(Enviroment_Manager::Instance, m);
    struct Row {
        const std::vector<Nature_Script*>* list;
        float minStep, maxStep;
        NatureType type;
    } rows[] = {{&m->treeClassList, 0.5f, 1.5f, NatureType::Tree}, {&m->mountainClassList, 1.5f, 4.5f, NatureType::Mountain}};
    for (const Row& r : rows) {
        const auto& list = *r.list;
        // An assertion rather than an expectation, because an empty row would pass the loop below
        // without checking anything.
        ASSERT_GT(list.size(), 10u);
        float previous = -1;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Nature_Script* n = list[i];
            const Vector3 at = n->transform().localPosition();
            EXPECT_EQ(n->natureID, static_cast<int>(i));
            EXPECT_EQ(n->natureType, r.type);
            // The same 7.5 offset holds for trees and mountains.
            EXPECT_FLOAT_EQ(n->naturePosX, at.x - 7.5f);
            if (i == 0) {
                EXPECT_EQ(at.x, 0.f);
            }
            if (i > 0) {
                EXPECT_GE(at.x - previous, r.minStep - 1e-4f);
                EXPECT_LE(at.x - previous, r.maxStep + 1e-4f);
            }
            // Trees are set up to 0.2 below the ground line at varying heights; mountains stand
            // exactly on it.
            EXPECT_TRUE(r.type == NatureType::Tree ? at.y >= -0.2f && at.y <= 0 : at.y == 0);
            EXPECT_TRUE(ShowsDevastated(*n));
            EXPECT_EQ(n->controlObj->childCount(), 2);
            previous = at.x;
        }
        // The row must stop at 110 or before, yet close enough that one largest step would cross
        // it. The last tree therefore stands beyond 108.5 and the last mountain beyond 105.5.
        EXPECT_LE(previous, 110.f);
        EXPECT_GT(previous + r.maxStep, 110.f);
    }

    // Layer i: scale 1 - 0.2 i, drawn behind the layers before it, one of two pictures shown.
    ASSERT_EQ(m->cloudGroupTrfArr.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SceneObject* layer = m->cloudGroupTrfArr[i];
        ASSERT_GT(layer->childCount(), 5);
        for (int c = 0; c < layer->childCount(); ++c) {
            SceneObject* cloud = layer->GetChild(c);
            EXPECT_FLOAT_EQ(cloud->transform().localScale().x, 1.f - 0.2f * static_cast<float>(i));
            int shown = 0;
            for (int k = 0; k < cloud->childCount(); ++k) {
                // Hidden pictures are skipped, and the count must come to exactly one, so a cloud
                // showing both or none fails.
                if (!cloud->GetChild(k)->activeSelf()) continue;
                ++shown;
                EXPECT_EQ(cloud->GetChild(k)->GetComponent<SpriteRenderer>()->sortingOrder, -50 - static_cast<int>(i));
            }
            EXPECT_EQ(shown, 1);
        }
    }

    // Everything left of x = 67.5 turns. Even at the widest steps that is 45 trees (67.5 / 1.5)
    // and 15 mountains (67.5 / 4.5), so the two bounds below hold for any random layout.
    m->OnWoody_Func(60);
    EXPECT_GT(m->treeID_Check, 40);
    EXPECT_GT(m->mountainID_Check, 10);
    engine.RunSeconds(0.3f);  // in the middle of their changes
    m->NatureReset_Func();
    // The indexes drop to 0 within the call itself, while the trees and mountains need the
    // following seconds to finish their changes and burn again.
    EXPECT_EQ(m->treeID_Check, 0);
    EXPECT_EQ(m->mountainID_Check, 0);
    engine.RunSeconds(4);
    for (const auto* list : {&m->treeClassList, &m->mountainClassList})
        for (const Nature_Script* n : *list) {
            EXPECT_EQ(n->workType, NatureWorkType::Devastated);
            EXPECT_TRUE(ShowsDevastated(*n));
            EXPECT_FALSE(n->isWorking);
        }
}

TEST_F(SceneryTest, CloudsDriftPerFixedStepAndComeBackInAtTheLeft) {
    StartUp();
    SceneObject* layer = m->cloudGroupTrfArr[1];
    const int count = layer->childCount();
    const float x0 = layer->transform().position().x;
    // Called directly with no frame run in between, so the layer moves by exactly one step.
    m->FlowCloud_Func();
    EXPECT_FLOAT_EQ(layer->transform().position().x, x0 + m->flowSpeedArr[1]);

    SceneObject* last = layer->GetChild(count - 1);
    // Far enough right that the next step brings the cloud back in. It has to be the same object,
    // moved to the front of the layer's children, so the number of clouds stays the same.
    last->transform().SetPosition({100.5f, 6, 0});
    m->FlowCloud_Func();
    EXPECT_EQ(layer->GetChild(0), last);
    const Vector3 p = last->transform().position();
    EXPECT_GE(p.x, 1.5f - 1e-4f);
    EXPECT_LE(p.x, 4.5f + 1e-4f);
    EXPECT_GE(p.y, 6.f - 1e-4f);  // layer 1: 1 + 5, plus up to 1.5
    EXPECT_LE(p.y, 7.5f + 1e-4f);

    // A long run: clouds keep coming round, none is lost and none drifts far off the field.
    for (int step = 0; step < 30000; ++step) m->FlowCloud_Func();
    for (SceneObject* l : m->cloudGroupTrfArr)
        for (int c = 0; c < l->childCount(); ++c) {
            // World position, because the layer itself drifts: a cloud's local x would not show
            // where it is on the field.
            const float x = l->GetChild(c)->transform().position().x;
            EXPECT_GT(x, -1.f);
            EXPECT_LT(x, 105.5f);
        }
    EXPECT_EQ(layer->childCount(), count);
}

TEST_F(SceneryTest, TheSkyScrollsEveryFixedStepAndFollowsTheBattleType) {
    StartUp();
    SpriteRenderer* sky = m->skyRend;
    const float before = sky->textureOffset.x;
    engine.RunFrames(50, 20000);  // one fixed step per frame
    float moved = sky->textureOffset.x - before;
    // The offset falls by 0.001 a step and wraps before reaching -1. If it went from -0.98 to
    // -0.03, the difference would be 0.95, and taking off 1 gives the true -0.05.
    if (moved > 0) moved -= 1;  // wrapped round once
    EXPECT_NEAR(moved, -0.05f, 1e-4f);
    EXPECT_GT(sky->textureOffset.x, -1.f);

    m->OnSky_Func(BattleType::Special);
    EXPECT_EQ(sky->sprite, "sky_special");
    m->OnSky_Func(BattleType::Normal);
    EXPECT_EQ(sky->sprite, "sky_normal");
    // Capturing starts only here, so the single bug counted comes from BattleType::None, which has
    // no sky and leaves the last one showing.
    LogCapture log;
    m->OnSky_Func(BattleType::None);
    EXPECT_EQ(sky->sprite, "sky_normal");
    EXPECT_EQ(log.Bugs().size(), 1u);
}

// ---- camera ----

class CameraTest : public ::testing::Test {
protected:
    // No target is set, so the camera stays put unless a test gives it one or starts a shake.
    CameraTest() {
        SceneObject* cam = engine.scene().Create("Camera");
        cam->transform().SetPosition({20, 4.5f, -10});
        follow = cam->AddComponent<SmoothFollow_Script>();
        follow->limitPos_Left = 8.9f;
        follow->limitPos_Right = 95;
        follow->offSetX = 4;
        follow->offSetY = 4.5f;
        follow->isLockZ = true;
    }
    Engine engine{5};
    SmoothFollow_Script* follow = nullptr;
};

TEST_F(CameraTest, FollowingKeepsXWithinTheLimitsAndLockedAxesWhereTheyAre) {
    struct Case {
        // The goal is the hero's x plus 4, held between 8.9 and 95: 0 gives 4 and is raised to
        // 8.9, 50 gives 54, 91 lands exactly on 95, and 99 gives 103 and is cut to 95.
        float heroX;
        float cameraX;
    } cases[] = {{0, 8.9f}, {3, 8.9f}, {50, 54}, {91, 95}, {99, 95}};
    for (const Case& c : cases) {
        // Without smoothing one step goes the whole way, so y jumps from 1 to 4.5 while the locked
        // z keeps the camera's own value.
        const Vector3 next = follow->FollowStep({30, 1, -10}, {c.heroX, 0, 0}, 1.f / 60, 5);
        EXPECT_FLOAT_EQ(next.x, c.cameraX) << c.heroX;
        EXPECT_FLOAT_EQ(next.y, 4.5f) << c.heroX;
        EXPECT_FLOAT_EQ(next.z, -10) << c.heroX;  // locked
    }
    // Smoothed, the camera closes in on the hero without passing it.
    follow->isUseSmoothing = true;
    // Each result is fed back in as the next position for 120 steps, two seconds in all. The goal
    // is 40 + 4 = 44.
    Vector3 at{20, 4.5f, -10};
    for (int i = 0; i < 120; ++i) {
        const Vector3 next = follow->FollowStep(at, {40, 0, 0}, 1.f / 60, 5);
        EXPECT_GE(next.x, at.x);
        EXPECT_LE(next.x, 44.f);
        at = next;
    }
    EXPECT_NEAR(at.x, 44.f, 0.05f);
}

TEST_F(CameraTest, AShakeLastsItsTimeAndLeavesTheCameraWhereItWas) {
    engine.RunFrame(20000);  // the first frame has no time, so no fixed step
    const Vector3 rest = follow->transform().position();
    follow->ShakeCamera(0.3f);
    int steps = 0;
    bool moved = false;
    // The limit of 100 steps turns a shake that does not end into a failed check instead of a
    // hang.
    while (follow->CameraShaking && steps < 100) {
        engine.RunFrame(20000);  // one fixed step per frame
        ++steps;
        const Vector3 p = follow->transform().position();
        // The step that ends the shake also puts the camera back, so it must not count as a shaken
        // frame.
        if (!follow->CameraShaking) break;
        moved = moved || !(p == rest);
        EXPECT_LE(std::fabs(p.x - rest.x), 0.1f + 1e-4f);
        EXPECT_LE(std::fabs(p.y - rest.y), 0.1f + 1e-4f);
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(follow->CameraShaking);
    // Exact equality: the camera returns to the stored position and keeps no leftover offset, so
    // repeated shakes cannot make it wander.
    EXPECT_EQ(follow->transform().position(), rest);
    EXPECT_EQ(follow->shakes, 0.f);
    // 0.3 s of 0.02 s steps, plus the step that puts it back.
    EXPECT_GE(steps, 15);
    // 0.3 / 0.02 is 15, plus one step to put it back makes 16; the spare step allows for rounding
    // in the countdown.
    EXPECT_LE(steps, 17);
}

TEST_F(CameraTest, APausedFrameLeavesTheFollowFinite) {
    SceneObject* hero = engine.scene().Create("Hero");
    hero->transform().SetPosition({16, 0, 0});
    follow->target = &hero->transform();
    follow->isUseSmoothing = true;
    follow->Init_Func();
    // 16 + 4 = 20, so the camera is already at its goal. Position and velocity are set after
    // Init_Func so that the frames start from exactly these values.
    follow->transform().SetPosition({20, 4.5f, -10});  // at rest where the hero wants it
    follow->velocity = {};
    engine.RunFrames(3);
    // A time scale of 0 gives frames of zero length. At rest, smoothing that divides by the frame
    // time would compute 0 / 0, and the NaN would stay in position and velocity.
    Time::SetTimeScale(0);
    engine.RunFrames(5);
    // The scale is global, so it must go back to 1 for the rest of this test and for the tests
    // after it.
    Time::SetTimeScale(1);
    hero->transform().SetPosition({30, 0, 0});
    engine.RunSeconds(2);
    const Vector3 p = follow->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // The camera still has to reach 30 + 4 = 34, which shows that the pause left usable state
    // behind.
    EXPECT_NEAR(p.x, 34.f, 0.05f);
}

// ---- smoothing helpers ----

TEST(Smoothing, SmoothDampFollowsTheWorkedFiguresAndSkipsPausedFrames) {
    // The velocity v is carried from call to call. First step: 2 / 0.3 = 6.667 and 6.667 * 0.02 =
    // 0.1333 give a decay of about 0.8753. The position is 10 - 11.333 * 0.8753 = 0.0796 and the
    // velocity 8.889 * 0.8753 = 7.78.
    float v = 0, c = 0;
    c = SmoothDamp(c, 10, v, 0.3f, 0.02f);
    EXPECT_NEAR(c, 0.07957f, 1e-4f);
    EXPECT_NEAR(v, 7.7807f, 1e-3f);
    c = SmoothDamp(c, 10, v, 0.3f, 0.02f);
    EXPECT_NEAR(c, 0.2947f, 1e-3f);
    c = SmoothDamp(c, 10, v, 0.3f, 0.02f);
    EXPECT_NEAR(c, 0.6104f, 1e-3f);

    // At rest on the target, a frame of zero length would give 0 / 0; it must change nothing.
    float rest = 0;
    EXPECT_EQ(SmoothDamp(5, 5, rest, 0.3f, 0), 5.f);
    EXPECT_EQ(rest, 0.f);
    // Reuses the velocity from the zero-length frame, so a NaN stored there would show up here.
    const float after = SmoothDamp(5, 8, rest, 0.3f, 0.02f);
    EXPECT_TRUE(std::isfinite(after) && std::isfinite(rest));
    EXPECT_GT(after, 5.f);
    // It lands on the target rather than passing it.
    float fast = 1000;
    // At this speed the plain formula would land near 27.4. The result is held at 10 and the
    // velocity cleared, or the next step would carry on past the target.
    EXPECT_EQ(SmoothDamp(9.9f, 10, fast, 0.3f, 0.02f), 10.f);
    EXPECT_EQ(fast, 0.f);
}

TEST(Smoothing, SlerpTurnsTheDirectionAndBlendsTheLength) {
    const Vector3 a{1, 0, 0}, b{0, 2, 0};
    // The length is halfway between 1 and 2 and the direction is 45 degrees, so each component is
    // 1.5 * 0.7071 = 1.06. A straight blend would give (0.5, 1).
    const Vector3 half = Slerp(a, b, 0.5f);
    EXPECT_NEAR(half.x, 1.5f * std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.y, 1.5f * std::sqrt(0.5f), 1e-5f);
    // Values of t outside 0 to 1 are clamped, and the ends return the inputs exactly.
    EXPECT_EQ(Slerp(a, b, 1), b);
    EXPECT_EQ(Slerp(a, b, 3), b);
    EXPECT_EQ(Slerp(a, b, 0), a);
    EXPECT_EQ(Slerp(a, b, -1), a);
    // A zero vector has no direction to turn from, so only the length grows: a quarter of 4 is 1.
    const Vector3 fromZero = Slerp({0, 0, 0}, {4, 0, 0}, 0.25f);
    EXPECT_FLOAT_EQ(fromZero.x, 1.f);
    // Opposite vectors leave the turning plane open. The test asks only for a result of length 2
    // at right angles to x, not for a particular side; a straight blend would collapse to zero.
    const Vector3 opposite = Slerp({2, 0, 0}, {-2, 0, 0}, 0.5f);
    EXPECT_NEAR(opposite.Magnitude(), 2.f, 1e-5f);
    EXPECT_NEAR(opposite.x, 0.f, 1e-5f);
}

// ---- authored data ----

TEST(SceneryData, BrokenFieldsStopTheLoadWithOneLineNamingTheField) {
    using nlohmann::json;
    // Each case damages one field of otherwise valid data. The text is searched for within the
    // error, so entries that give only the field path leave the wording of the reason free.
    struct Case {
        std::function<void(json&)> breakIt;
        const char* expected;
    } cases[] = {
        {[](json& j) { j["scenery"]["camera"].erase("limitPos_Left"); }, "data/scenery.json: scenery.camera.limitPos_Left: missing"},
        {[](json& j) { j["scenery"]["trees"]["woodySpriteArr"] = json::array({"tree_woody_0"}); },
         "data/scenery.json: scenery.trees.woodySpriteArr"},
        {[](json& j) { j["scenery"]["clouds"]["layers"][0]["flowSped"] = 0.1; },
         "data/scenery.json: scenery.clouds.layers[0].flowSped: unknown field"},
        {[](json& j) { j["scenery"]["clouds"]["layers"] = json::array(); }, "data/scenery.json: scenery.clouds.layers: expected 1 to 5"},
        {[](json& j) { j["scenery"]["camera"]["limitPos_Left"] = 200; },
         "data/scenery.json: scenery.camera.limitPos_Left: must not exceed limitPos_Right"},
        {[](json& j) { j["scenery"]["mountains"]["size"] = json::array({0, 4}); }, "data/scenery.json: scenery.mountains.size"},
        {[](json& j) { j["scenery"]["camera"]["decreaseFactor"] = 0; }, "data/scenery.json: scenery.camera.decreaseFactor"},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so the damage does not add up and the real content files stay
        // untouched.
        ContentCopy copy;
        copy.Edit(content_files::kScenery, c.breakIt);
        ContentData out;
        std::string error;
        EXPECT_FALSE(LoadContent(copy.dir(), out, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    ContentCopy missing;
    missing.Remove(content_files::kScenery);
    ContentData out;
    std::string error;
    EXPECT_FALSE(LoadContent(missing.dir(), out, error));
    EXPECT_NE(error.find("data/scenery.json: missing file"), std::string::npos) << error;
}

// ---- in the game ----

TEST(SceneryInGame, TheHeroGreensTheFieldTheCameraFollowsAndADefeatBurnsItAgain) {
    TempDir dir;
    GameFixture game{dir, "en"};
    ASSERT_TRUE(game.built()) << game.error();
    Battle_Manager& bm = *Battle_Manager::Instance;
    Enviroment_Manager* env = Enviroment_Manager::Instance;
    ASSERT_NE(env, nullptr);
    SmoothFollow_Script* cam = Game_Manager::Instance->cameraClass;
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(cam->target, &bm.playerClass->transform());
    game.engine().RunSeconds(3);  // the rows finish building

    Game_Manager::Instance->BattleEnter_Func(BattleType::Normal, 0);
    EXPECT_EQ(env->skyRend->sprite, "sky_normal");
    // Waits at most 600 frames of 0.02 s, 12 s of play, for the battle to start; the assertion
    // after it reports a timeout.
    for (int i = 0; i < 600 && bm.battleState() != BattleState::Play; ++i) game.engine().RunFrame(20000);
    ASSERT_EQ(bm.battleState(), BattleState::Play);
    bm.OnMoveRight_Func();
    game.engine().RunSeconds(4, 20000);
    bm.OnMoveOver_Func();
    const float heroX = bm.playerClass->transform().position().x;
    ASSERT_GT(heroX, 14.f);
    // Gives the last trees passed time to finish their change, which takes less than 1.2 s, and
    // lets the camera settle.
    game.engine().RunSeconds(1.5f, 20000);
    for (const Nature_Script* n : env->treeClassList) {
        // Trees within 0.5 of the hero are left out, since they sit too close to the turning point
        // to call. With the hero at 20, those below 19.5 must be green and those above 20.5 burnt.
        if (n->naturePosX < heroX - 0.5f) {
            EXPECT_TRUE(ShowsWoody(*n)) << n->natureID;
        } else if (n->naturePosX > heroX + 0.5f) {
            EXPECT_TRUE(ShowsDevastated(*n)) << n->natureID;
        }
    }
    const float camX = cam->transform().position().x;
    // The follow heads for the hero plus its offset and the view's lean toward the front line,
    // which never pushes the hero off the left of the view.
    EXPECT_NEAR(camX, std::max(cam->limitPos_Left, heroX + cam->offSetX + cam->leanX), 0.1f);
    EXPECT_GE(cam->leanX, 0.f);
    // In other words, the camera may be at most 7.6 ahead of the hero.
    EXPECT_GT(heroX, camX - 9.6f + 2.f);

    // Far more damage than the hero can take. The result state and both index resets are checked
    // before another frame runs, so they must happen within this call.
    bm.playerClass->Damaged_Func(1e9f);
    ASSERT_EQ(bm.battleState(), BattleState::Result);
    EXPECT_EQ(env->treeID_Check, 0);
    EXPECT_EQ(env->mountainID_Check, 0);
    game.engine().RunSeconds(5, 20000);
    for (const auto* list : {&env->treeClassList, &env->mountainClassList})
        for (const Nature_Script* n : *list) EXPECT_TRUE(ShowsDevastated(*n)) << n->natureID;

    Game_Manager::Instance->BattleEnter_Func(BattleType::Special, 0);
    EXPECT_EQ(env->skyRend->sprite, "sky_special");
}

}  // namespace
