// Animators against the character contract (the bools "OnContact" and "AttackReady", the
// between-strikes state "Idle", the hit-frame event), event timing under large steps, speed and
// time scale 0, jumps, copies, what tracks write, animation players, and the authored controllers
// of every character kind in content/data.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/ContentLoader.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_object.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace {

// Animators are moved either by hand through Character::Step or by the engine's frame loop, and
// the resulting states, events and transforms are checked. The fixture loads the authored
// controllers into `content`; Make fits one to a clip length and hit time, and MakeCharacter hangs
// it on a small scene tree beside a Listener that keeps what was fired. Tests that need clips of
// their own write JSON to a temporary folder and load it into a separate library. A bug logged
// during a fixture test fails it at teardown, so a test that provokes one opens its own LogCapture
// first.
constexpr float kFrame = 1.f / 60;

// Stands in for the character behaviour: records events with the clip time they fired at.
struct Listener : Cloneable<Listener> {
    struct Heard {
        std::string name;
        float at;  // seconds of animation stepped so far
    };
    // Kept in firing order, which the order tests rely on. Nothing empties it between strikes, so
    // a test with a second phase clears it or counts on from the earlier total.
    std::vector<Heard> heard;
    // Moved only by Character::Step. When the engine runs the frames it stands still, so `at`
    // means something only in tests that step by hand.
    float clock = 0;
    // Called after the event is recorded, so a reaction that counts events already finds the
    // current one. It may change the animator from inside the event, as the character code does
    // with SetBool and Play.
    std::function<void(std::string_view)> react;
    void OnAnimationEvent(std::string_view name) override {
        heard.push_back({std::string(name), clock});
        if (react) react(name);
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const Heard& h : heard) n += h.name == name;
        return n;
    }
};

std::string AnimatorsDir() { return DefaultContentDir() + "/animators"; }

// A folder of animator files written by the test.
class TempAnimators {
public:
    explicit TempAnimators(const std::map<std::string, std::string>& files) {
        static int counter = 0;
        // The process id keeps test processes running side by side apart, and the counter keeps
        // apart the folders that one process makes.
        dir_ = std::filesystem::temp_directory_path() /
               ("coopraid_anim_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(dir_);
        // The stream is a temporary, so each file is flushed and closed at the end of its
        // statement, before a library reads the folder.
        for (const auto& [name, text] : files) std::ofstream(dir_ / name) << text;
    }
    TempAnimators(const std::string& name, const std::string& text)
        : TempAnimators(std::map<std::string, std::string>{{name, text}}) {}
    // The destructor deletes the folder, so a copy going out of scope would take the files away
    // from the object still using them.
    TempAnimators(const TempAnimators&) = delete;
    TempAnimators& operator=(const TempAnimators&) = delete;
    ~TempAnimators() {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor: an exception leaving it would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// A character-shaped tree: root (animator, listener) > Pivot > Image (sprite) and Shadow.
struct Character {
    // Plain pointers into the scene; nothing here frees them, and after root->Destroy() a test
    // must not use the struct again.
    SceneObject* root = nullptr;
    SceneObject* image = nullptr;
    Animator* animator = nullptr;
    Listener* listener = nullptr;
    SpriteRenderer* sprite = nullptr;

    // Steps the animator by hand, keeping the listener's clock.
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // The clock moves before Advance, so an event is stamped with the end of the step that
            // carries it, not with its own time in the clip. It is scaled by speed because Advance
            // takes unscaled time: at speed 2 a step of 1/60 s counts as 1/30 s of animation.
            listener->clock += dt * animator->speed;
            animator->Advance(dt);
        }
    }
    // Steps until the predicate holds; false after `limit` frames.
    bool StepUntil(const std::function<bool()>& done, float dt = kFrame, int limit = 600) {
        // The predicate is asked before each step, so nothing moves if it holds already. With the
        // defaults the limit is 600 / 60 = 10 s of game time, which turns a state that is never
        // left into a failure instead of a hang.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step(dt);
        }
        // The loop asks before stepping, so the outcome of the last step is still to be looked at.
        return done();
    }
};

// The names matter: authored tracks find their target by a path such as "Pivot/Image". The
// listener sits on the animator's own object, where the events are heard. Image and Shadow get
// different heights so that a track writing to the wrong one shows.
Character MakeCharacter(SceneObject* root, std::shared_ptr<const AnimatorController> controller) {
    Character c;
    c.root = root;
    SceneObject* pivot = root->CreateChild("Pivot");
    c.image = pivot->CreateChild("Image");
    c.image->transform().SetLocalPosition({0, 0.8f, 0});
    c.sprite = c.image->AddComponent<SpriteRenderer>();
    c.sprite->sprite = "unit_raptor";
    pivot->CreateChild("Shadow")->transform().SetLocalPosition({0, 0.05f, 0});
    c.listener = root->AddComponent<Listener>();
    c.animator = root->AddComponent<Animator>();
    c.animator->controller = std::move(controller);  // taken up at the animator's next use
    return c;
}

// Needs a controller that has an attack state; a negative index would turn into a huge one in the
// cast. The clip belongs to the controller, which must outlive the reference.
const AnimationClip& AttackClip(const AnimatorController& c) {
    return *c.states[static_cast<std::size_t>(c.attackState)].clip;
}

// Gives the first track of that property, whatever object its path names, or null if there is
// none. The pointer is into the clip's own list.
const AnimationClip::Track* FindTrack(const AnimationClip& clip, AnimatedProperty p) {
    for (const auto& t : clip.tracks)
        if (t.property == p) return &t;
    return nullptr;
}

struct AnimatorTest : ::testing::Test {
    // Declared before the engine, so it is capturing before the engine is built and until after
    // the engine is destroyed.
    LogCapture log;
    Engine engine{7};
    AnimatorLibrary content;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(content.Load(AnimatorsDir(), error)) << error;
        engine.RunFrame(0);
    }
    void TearDown() override {
        auto bugs = log.Bugs();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(bugs.empty()) << bugs.front();
    }
    Character Make(const std::string& name, float clipLength = 0.6f, float hitTime = 0.3f) {
        auto c = content.Controller(name, clipLength, hitTime);
        // An ASSERT cannot be used in a function that returns a value, so a missing controller is
        // reported here and the test goes on.
        EXPECT_TRUE(c) << name;
        return MakeCharacter(engine.scene().Create(name), c);
    }
};

// ---- the attack loop under the bool contract ----

struct ContractTest : AnimatorTest, ::testing::WithParamInterface<const char*> {};

// One pass through the loop for each controller named below: Move, Attack, Idle, Attack, Idle,
// Move, then contact without a charge, then a strike broken off. Apart from the strikes played to
// their end, one step after a bool changes must be enough to change the state.
TEST_P(ContractTest, BoolsDriveTheAttackLoopThroughIdle) {
    Character c = Make(GetParam(), 0.8f, 0.45f);
    Animator& a = *c.animator;
    // The core's hit handler disarms the strike.
    c.listener->react = [&](std::string_view name) {
        // Without this the strike would still be armed when the clip ends, Idle would lead
        // straight into another Attack, and the two-second wait in Idle below would fail.
        if (name == "AniEvent_OnAttack_Func" && a.GetBool("AttackReady")) a.SetBool("AttackReady", false);
    };
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Move");

    // Landing arms the first strike; the attack routine finds a target.
    a.SetBool("AttackReady", true);
    c.Step(kFrame, 30);
    EXPECT_EQ(a.currentStateName(), "Move") << "no contact yet";
    a.SetBool("OnContact", true);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Attack") << "the same frame the routine set the bool";

    ASSERT_TRUE(c.StepUntil([&] { return a.currentStateName() != "Attack"; }));
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);
    EXPECT_FALSE(a.GetBool("AttackReady"));

    // Recharging: stays between strikes, where the routine looks for "Idle".
    c.Step(kFrame, 120);
    EXPECT_EQ(a.currentStateName(), "Idle");
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);

    a.SetBool("AttackReady", true);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Attack");
    ASSERT_TRUE(c.StepUntil([&] { return a.IsInState("Idle"); }));
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 2);

    // The target is gone: Move_Cor clears "OnContact".
    a.SetBool("OnContact", false);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Move");

    // Contact while the strike recharges must not keep walking, or the routine never sees "Idle".
    a.SetBool("AttackReady", false);
    a.SetBool("OnContact", true);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Idle");

    // Knocked back mid-strike: both bools drop, the clip plays out, then it walks.
    a.SetBool("AttackReady", true);
    // Three frames are 0.05 s, well before the hit at 0.45 s, so the bools drop while most of the
    // clip is still to come.
    c.Step(kFrame, 3);
    ASSERT_EQ(a.currentStateName(), "Attack");
    a.SetBool("OnContact", false);
    a.SetBool("AttackReady", false);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Attack");
    // Only the arrival is checked: an Idle passed through on the way to Move would not be noticed
    // here.
    ASSERT_TRUE(c.StepUntil([&] { return a.IsInState("Move"); }));
}

// The hero is left out because it does not follow this loop: it starts in Idle and is moved by
// Play calls, which the next test covers.
INSTANTIATE_TEST_SUITE_P(AuthoredControllers, ContractTest, ::testing::Values("Unit", "Monster", "Heavy", "House"));

TEST_F(AnimatorTest, HeroPlaysStatesByNameAndEndsItsStrikeWithTheEndEvent) {
    Character c = Make("Hero", 0.6f, 0.3f);
    Animator& a = *c.animator;
    c.listener->react = [&](std::string_view name) {
        if (name == "AniEvnet_AttackEnd_Func") a.Play("Idle");
    };
    EXPECT_EQ(a.currentStateName(), "Idle");

    // Walking asks for "Move" every frame; the walk must still go on.
    for (int i = 0; i < 20; ++i) {
        // Play without a time leaves a state that is already playing alone. If it started over,
        // the time after the loop would be one frame instead of 20 / 60 = 0.333 s.
        a.Play("Move");
        c.Step(kFrame);
    }
    EXPECT_EQ(a.currentStateName(), "Move");
    auto hero = content.Controller("Hero");
    const float walkLength = hero->states[static_cast<std::size_t>(hero->FindState("Move"))].clip->length;
    EXPECT_NEAR(a.normalizedTime() * walkLength, 20 * kFrame, 1e-4);

    a.Play("Attack");
    // The strike starts here, so zeroing the clock makes `at` count from its start; otherwise the
    // 20 walking frames would be included.
    c.listener->clock = 0;
    ASSERT_TRUE(c.StepUntil([&] { return !a.IsInState("Attack"); }));
    EXPECT_EQ(a.currentStateName(), "Idle");
    ASSERT_EQ(c.listener->heard.size(), 2u);
    EXPECT_EQ(c.listener->heard[0].name, "AniEvent_OnAttack_Func");
    EXPECT_EQ(c.listener->heard[1].name, "AniEvnet_AttackEnd_Func");
    EXPECT_GE(c.listener->heard[1].at, 0.6f - 1e-5f);

    // A strike cut short at the hit (no enemy left): the lunge does not stay on the picture.
    c.listener->react = [&](std::string_view name) {
        if (name == "AniEvent_OnAttack_Func") a.Play("Idle");
    };
    a.Play("Attack");
    ASSERT_TRUE(c.StepUntil([&] { return a.IsInState("Idle"); }));
    Vector3 p = c.image->transform().localPosition();
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(c.image->transform().localEulerAngles().z, 0);
}

// ---- event timing ----

TEST_F(AnimatorTest, HitEventFiresOncePerStrikeAtItsTime) {
    struct Case {
        float dt, speed;
    };
    const float clipLength = 0.8f, hitTime = 0.45f;
    // The hit is due at 0.45 / speed game seconds: 0.225 at speed 2 and 0.9 at speed 0.5. A step
    // of 0.5 s crosses it in the first frame, a step of 0.3 s in the second, at 0.6 s.
    for (const Case k : {Case{kFrame, 1}, Case{0.5f, 1}, Case{0.3f, 1}, Case{kFrame, 2}, Case{kFrame, 0.5f}}) {
        SCOPED_TRACE("dt " + std::to_string(k.dt) + " speed " + std::to_string(k.speed));
        Character c = Make("Unit", clipLength, hitTime);
        Animator& a = *c.animator;
        const AnimationClip& clip = AttackClip(*a.controller);
        const AnimationClip::Track* lunge = FindTrack(clip, AnimatedProperty::PositionX);
        ASSERT_NE(lunge, nullptr);
        a.speed = k.speed;
        float imageXAtHit = -1, clipTimeAtHit = -1;
        c.listener->react = [&](std::string_view name) {
            if (name != "AniEvent_OnAttack_Func") return;
            // Read inside the event, because the pose moves on afterwards. With a step of 0.5 s
            // the clip stands at 0.5 s here although the hit was at 0.45 s, and the picture must
            // already match 0.5 s.
            imageXAtHit = c.image->transform().localPosition().x;
            clipTimeAtHit = a.normalizedTime() * clipLength;
        };
        a.SetBool("AttackReady", true);
        a.SetBool("OnContact", true);
        float gameTime = 0;
        int frames = 0;
        while (c.listener->heard.empty() && frames++ < 1000) {
            c.Step(k.dt);
            gameTime += k.dt;
        }
        ASSERT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);
        // The frame that carries the clip past the hit, in game seconds: hitTime / speed.
        EXPECT_GE(gameTime, hitTime / k.speed - 1e-5f);
        // This also proves that the step that enters Attack spends its time there. At a step of
        // 0.5 s the event comes at 0.5 s, and 0.5 - 0.5 = 0 is below 0.45; had the first step gone
        // to the change of state alone, it would be 1.0 - 0.5 = 0.5 and fail.
        EXPECT_LT(gameTime - k.dt, hitTime / k.speed);
        // The handler sees the pose of the frame it fires in, not that of the hit itself.
        EXPECT_NEAR(imageXAtHit, lunge->Sample(clipTimeAtHit), 1e-5);
        // AttackReady is left on in this test, so Idle lasts only until the next step. The
        // predicate is asked after each step and catches it before a second strike can begin.
        ASSERT_TRUE(c.StepUntil([&] { return a.IsInState("Idle"); }, k.dt));
        EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);
        c.root->Destroy();
    }
}

TEST_F(AnimatorTest, LoopingClipFiresEveryPassEvenWithinOneStep) {
    // The events are listed against their time order, "b" before "a", yet must fire by time. The
    // times are sums of powers of two, so the steps below land on the events and the wrap exactly,
    // without rounding.
    TempAnimators files("Ticker.json", R"({
        "parameters": {}, "defaultState": "Tick",
        "states": [{"name": "Tick", "clip": "Tick"}],
        "clips": {"Tick": {"length": 0.125, "loop": true,
                  "events": [{"time": 0.0625, "name": "b"}, {"time": 0, "name": "a"}]}}})");
    AnimatorLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.Load(files.dir(), error)) << error;
    Character c = MakeCharacter(engine.scene().Create("Ticker"), lib.Controller("Ticker"));
    // Joins what was heard since the last call and empties the record, so each check sees the
    // events of its own step only.
    auto names = [&] {
        std::string s;
        for (const auto& h : c.listener->heard) s += h.name;
        c.listener->heard.clear();
        return s;
    };
    // 0.3125 / 0.125 = 2.5 passes. The step ends exactly on the third "b", which counts as
    // reached, and so three full pairs are heard.
    c.Step(0.3125f);  // two and a half passes
    EXPECT_EQ(names(), "ababab");
    c.Step(0.0625f);  // lands exactly on the wrap: the next pass has not begun
    EXPECT_EQ(names(), "");
    c.Step(0.01f);
    EXPECT_EQ(names(), "a");
    // The normalized time keeps counting whole passes instead of wrapping to 0..1: three passes
    // and 0.01 / 0.125 = 0.08 of the fourth give 3.08.
    EXPECT_NEAR(c.animator->normalizedTime(), 3 + 0.01f / 0.125f, 1e-4);
}

// ---- the frame loop: order, time scale 0, enabling ----

// Sets the bool in Update and reads the state in LateUpdate of the same frame.
struct Driver : Cloneable<Driver> {
    Animator* animator = nullptr;
    bool contact = false;
    std::string seenInLateUpdate;
    void Update() override {
        // Repeated each frame while `contact` is on, so a test that wants the bool off must clear
        // the flag first or the next Update sets it again.
        if (contact) animator->SetBool("OnContact", true);
    }
    void LateUpdate() override { seenInLateUpdate = animator->currentStateName(); }
};

TEST_F(AnimatorTest, FrameLoopDrivesAnimatorsAndTimeScaleZeroFreezesThem) {
    Character c = Make("Unit", 0.8f, 0.45f);
    Animator& a = *c.animator;
    auto* driver = c.root->AddComponent<Driver>();
    driver->animator = &a;
    c.listener->react = [&](std::string_view) { a.SetBool("AttackReady", false); };
    a.SetBool("AttackReady", true);
    engine.RunFrames(2);
    EXPECT_EQ(driver->seenInLateUpdate, "Move");
    driver->contact = true;
    engine.RunFrame(16667);
    EXPECT_EQ(driver->seenInLateUpdate, "Attack") << "animation runs after Update, before LateUpdate";

    engine.RunFrames(10);  // 0.167 s into the clip
    const float before = a.normalizedTime();
    const Vector3 pose = c.image->transform().localPosition();
    Time::SetTimeScale(0);
    // At 1/60 s a frame this is over three seconds, far more than the clip needs to reach its hit
    // at 0.45 s, so a time scale that leaked through would fire the event.
    engine.RunFrames(200);
    EXPECT_FLOAT_EQ(a.normalizedTime(), before);
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 0);
    EXPECT_TRUE(c.image->transform().localPosition() == pose);
    // The scale is set through a static call, not on this engine object, so it has to be put back
    // before the frames below can move anything.
    Time::SetTimeScale(1);
    engine.RunSeconds(1);
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);

    // Disabled or inactive animators stand still.
    driver->contact = false;
    a.SetBool("OnContact", false);
    a.SetBool("AttackReady", true);
    engine.RunSeconds(0.1f);
    ASSERT_EQ(a.currentStateName(), "Move");
    a.SetEnabled(false);
    const float walked = a.normalizedTime();
    engine.RunSeconds(1);
    EXPECT_FLOAT_EQ(a.normalizedTime(), walked);
    a.SetEnabled(true);  // restarts at the default state, time 0, default bools
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
    EXPECT_FALSE(a.GetBool("AttackReady"));
    c.root->SetActive(false);
    // Taken after the object is switched off, so that both the engine's second and the step by
    // hand are held against the same number.
    const int heard = static_cast<int>(c.listener->heard.size());
    engine.RunSeconds(1);
    a.Advance(0.5f);  // by hand too
    EXPECT_EQ(static_cast<int>(c.listener->heard.size()), heard);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0);
}

// The pass reads no animator's object: one whose object an earlier animator's event deactivates
// stands still from that very frame.
TEST_F(AnimatorTest, AnAnimatorDeactivatedByAnEarlierOnesEventStandsStillInThatFrame) {
    // Created in this order so that the animation pass reaches `first` before `second`. Both have
    // the same timing, so without the deactivation the second would fire its own hit in the very
    // same frame.
    Character first = Make("Unit", 0.8f, 0.45f);
    Character second = Make("Unit", 0.8f, 0.45f);
    first.listener->react = [&](std::string_view e) {
        if (e == "AniEvent_OnAttack_Func") second.root->SetActive(false);
    };
    first.animator->Play("Attack", 0);
    second.animator->Play("Attack", 0);
    float before = 0;
    for (int f = 0; f < 120 && first.listener->Count("AniEvent_OnAttack_Func") == 0; ++f) {
        // Read before each frame, so after the loop it holds the second's time just before the
        // frame of the strike. Equality below then means that this frame did not move it at all.
        before = second.animator->normalizedTime();
        engine.RunFrame(16667);
    }
    ASSERT_EQ(first.listener->Count("AniEvent_OnAttack_Func"), 1);
    EXPECT_GT(before, 0) << "the second played until then";
    EXPECT_FLOAT_EQ(second.animator->normalizedTime(), before);
    EXPECT_EQ(second.listener->Count("AniEvent_OnAttack_Func"), 0);
}

// ---- sampling ----

// A track keeps the key it found last; wherever the playhead goes next (on, back, a jump, a
// wrap, a held step of equal key times, outside the keys) the value is the one a fresh walk
// over the keys gives.
TEST(AnimationTrackTest, ARememberedKeyGivesWhatAFreshWalkGivesWhereverThePlayheadGoes) {
    AnimationClip::Track track;
    // Two keys at 0.2 make a jump from 3 to -2, two equal ones at 0.5 a span of no length. At 0.2
    // the later key counts and gives -2; at 0.35, halfway to the 4 at 0.5, the value is -2 + 6 *
    // 0.5 = 1.
    track.keys = {{0, 1}, {0.2f, 3}, {0.2f, -2}, {0.5f, 4}, {0.5f, 4}, {0.9f, 0}, {1.2f, 7}};
    auto walked = [&](float t) {
        const auto& k = track.keys;
        // Besides holding the first value, this and the next check keep the walk inside the list:
        // some key is then later than t, and it is not the first.
        if (t <= k.front().time) return k.front().value;
        if (t >= k.back().time) return k.back().value;
        std::size_t i = 0;
        while (k[i].time <= t) ++i;  // the first key later than t
        const float span = k[i].time - k[i - 1].time;
        return span <= 0 ? k[i].value : k[i - 1].value + (k[i].value - k[i - 1].value) * ((t - k[i - 1].time) / span);
    };
    const float times[] = {0.05f, 0.1f, 0.19f, 0.2f, 0.21f, 0.35f, 0.5f, 0.6f, 0.95f, 1.1f, 1.3f,  // on
                           0.7f, 0.3f, 0.2f, 0.01f, -1,                                           // back
                           1.19f, 0.25f, 0.89f, 0.5f, 0.49999f, 0, 1.2f, 0.45f};                  // jumps
    // One cursor for the whole list of times: each lookup starts from the key the one before it
    // left, which is what the jumps put to the test.
    std::uint16_t cursor = 0;
    for (float t : times) EXPECT_EQ(track.Sample(t, cursor), walked(t)) << "t = " << t;
    // Far beyond the seven keys, so Sample must check a remembered index before using it.
    std::uint16_t stale = 60000;  // from some other, longer track
    EXPECT_EQ(track.Sample(0.6f, stale), walked(0.6f));
    AnimationClip::Track empty;
    EXPECT_EQ(empty.Sample(0.3f, cursor), 0);
}

// ---- jumps, copies, writes ----

TEST_F(AnimatorTest, PlayJumpsAndNamesTheCurrentState) {
    Character c = Make("Unit", 1.0f, 0.5f);
    Animator& a = *c.animator;
    // Play takes a share of the clip, not seconds; with a clip of one second the two are the same
    // number.
    a.Play("Attack", 0.625f);
    EXPECT_EQ(a.currentStateName(), "Attack");
    EXPECT_TRUE(a.IsInState("Attack"));
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.625f);
    c.Step(0.01f);  // the hit (at 0.5) lies behind the jump
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 0);
    a.Play("Attack", 0.5f);  // a fresh start fires what sits exactly at its time
    c.Step(0.001f);
    EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);
    a.Play("Attack", 1);
    c.Step(kFrame);
    EXPECT_EQ(a.currentStateName(), "Idle") << "jumping to the end still ends the clip";

    // A capture of its own takes the bug that the unknown name logs, which would otherwise fail
    // the fixture's teardown. The call must leave the current state as it was.
    LogCapture bad;
    a.Play("Jump");
    EXPECT_EQ(bad.Bugs().size(), 1u);
    EXPECT_TRUE(bad.Contains("Jump"));
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, CopiesOfATemplateShareNoPlayingState) {
    SceneObject* tmpl = engine.scene().Create("Unit_Raptor");
    // Switched off before the components are added, as a template is, so the copies have to be
    // activated one by one.
    tmpl->SetActive(false);
    Character t = MakeCharacter(tmpl, content.Controller("Unit", 0.6f, 0.3f));
    SceneObject* one = tmpl->Instantiate(nullptr);
    SceneObject* two = tmpl->Instantiate(nullptr);
    one->SetActive(true);
    two->SetActive(true);
    Animator* a1 = one->GetComponent<Animator>();
    Animator* a2 = two->GetComponent<Animator>();
    ASSERT_TRUE(a1 && a2 && a1 != a2);
    EXPECT_EQ(a1->controller, a2->controller) << "authored data is shared";

    a1->SetBool("AttackReady", true);
    a1->SetBool("OnContact", true);
    // 0.35 s lies between the hit at 0.3 s and the end at 0.6 s: the event has fired once and the
    // lunge still holds the picture away from its rest.
    engine.RunSeconds(0.35f);
    EXPECT_EQ(a1->currentStateName(), "Attack");
    EXPECT_EQ(a2->currentStateName(), "Move");
    EXPECT_FALSE(a2->GetBool("OnContact"));
    // Each copy moves its own picture; the template's stays put.
    EXPECT_NE(one->Find("Pivot/Image")->transform().localPosition().x, 0);
    EXPECT_EQ(two->Find("Pivot/Image")->transform().localPosition().x, 0);
    EXPECT_TRUE(t.image->transform().localPosition() == Vector3(0, 0.8f, 0));
    EXPECT_EQ(one->GetComponent<Listener>()->Count("AniEvent_OnAttack_Func"), 1);
    EXPECT_EQ(two->GetComponent<Listener>()->Count("AniEvent_OnAttack_Func"), 0);
}

TEST_F(AnimatorTest, TracksWriteOnlyWhatTheyAnimate) {
    Character c = Make("Unit", 0.8f, 0.45f);
    Animator& a = *c.animator;
    c.image->transform().SetLocalPosition({0.1f, 0.8f, 0.3f});
    a.SetEnabled(false);
    a.SetEnabled(true);  // rest is taken where the picture stands when the animator starts
    const Color mutantTint{1, 0.5f, 1, 1};
    c.sprite->color = mutantTint;
    SceneObject* shadow = c.root->Find("Pivot/Shadow");
    // Starting values outside the range of the bob, so the first frame replaces both.
    float lowest = 10, highest = -10;
    for (int i = 0; i < 60; ++i) {
        c.Step(kFrame);
        Vector3 p = c.image->transform().localPosition();
        EXPECT_FLOAT_EQ(p.x, 0.1f) << "the walk does not animate x";
        EXPECT_FLOAT_EQ(p.z, 0.3f);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
    }
    EXPECT_GE(lowest, 0.8f - 1e-6f) << "the bob rises from where the picture stands";
    EXPECT_GT(highest, 0.8f);
    a.SetBool("AttackReady", true);
    a.SetBool("OnContact", true);
    // Stops in the frame of the hit, where the lunge shows, so the checks below see a pose far
    // from rest. The tint and the sprite's name must have come through it unchanged.
    ASSERT_TRUE(c.StepUntil([&] { return c.listener->Count("AniEvent_OnAttack_Func") == 1; }));
    EXPECT_NE(c.image->transform().localScale().x, 1) << "the lunge squashes";
    EXPECT_TRUE(c.sprite->color == mutantTint);
    EXPECT_EQ(c.sprite->sprite, "unit_raptor");
    EXPECT_TRUE(shadow->transform().localPosition() == Vector3(0, 0.05f, 0));
    EXPECT_TRUE(c.root->transform().localPosition() == Vector3());

    // Back to the pool mid-lunge: the picture returns to rest for the next life.
    c.root->SetActive(false);
    EXPECT_TRUE(c.image->transform().localPosition() == Vector3(0.1f, 0.8f, 0.3f));
    EXPECT_TRUE(c.image->transform().localScale() == Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(c.image->transform().localEulerAngles().z, 0);
}

TEST_F(AnimatorTest, ARetiredChildIsResolvedAgain) {
    Character c = Make("Unit");
    engine.RunFrames(3);
    SceneObject* pivot = c.root->Find("Pivot");
    // The object stays until the end of the frame, so for one frame two children are called
    // "Image". The animator must drop the old one and look the path up again, taking the new
    // height 2 as its rest; had it kept the old target, y would stay exactly 2.
    c.image->Destroy();
    SceneObject* fresh = pivot->CreateChild("Image");
    fresh->transform().SetLocalPosition({0, 2, 0});
    engine.RunFrames(10);  // the old picture is gone at the end of the first
    EXPECT_GT(fresh->transform().localPosition().y, 2.f);
}

// ---- animation players ----

TEST_F(AnimatorTest, PlayerPlaysNamedClipsForwardsAndBackwards) {
    // Only clips, with no states or parameters: a file like this serves an AnimationPlayer, which
    // takes the list from Clips() and plays by clip name.
    TempAnimators files("Lobby.json", R"({"clips": {
        "Pop": {"length": 0.5, "tracks": [{"path": "Box", "property": "localScale.x", "keys": [[0, 0], [0.5, 2]]}],
                "events": [{"time": 0, "name": "AnimationStart_Func"}, {"time": 0.5, "name": "AnimationFinish_Func"}]},
        "Idle": {"length": 1, "loop": true, "tracks": [{"path": "Box", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]}}})");
    AnimatorLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.Load(files.dir(), error)) << error;
    SceneObject* room = engine.scene().Create("FeedingRoom");
    SceneObject* box = room->CreateChild("Box");
    auto* listener = room->AddComponent<Listener>();
    auto* player = room->AddComponent<AnimationPlayer>();
    player->clips = lib.Clips("Lobby");
    ASSERT_EQ(player->clips.size(), 2u);

    player->Play("Pop");
    EXPECT_TRUE(player->isPlaying());
    engine.RunSeconds(0.25f);
    // x goes from 0 to 2 in 0.5 s, so 1 is due at 0.25 s. A frame is worth about 0.067, more than
    // the tolerance, so being one frame off fails.
    EXPECT_NEAR(box->transform().localScale().x, 1, 0.05);
    engine.RunSeconds(0.4f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 2);
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].name, "AnimationStart_Func");
    EXPECT_EQ(listener->heard[1].name, "AnimationFinish_Func");

    // Closing: from the end, backwards; the first frame's event comes last and ends it.
    listener->heard.clear();
    // The start is in seconds here, unlike Animator::Play: 0.5 is this clip's full length. The
    // event at that very time fires as the clip leaves it, and the one at 0 as it arrives.
    player->Play("Pop", 0.5f, -1);
    engine.RunSeconds(0.6f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FLOAT_EQ(box->transform().localScale().x, 0);
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_EQ(listener->heard[0].name, "AnimationFinish_Func");
    EXPECT_EQ(listener->heard[1].name, "AnimationStart_Func");

    player->Play("Idle", 0, 2);
    engine.RunSeconds(2);
    EXPECT_TRUE(player->isPlaying()) << "a looping clip plays until stopped";
    player->Stop();
    EXPECT_FALSE(player->isPlaying());

    LogCapture bad;
    player->Play("Display");
    EXPECT_EQ(bad.Bugs().size(), 1u);
}

// ---- authored data ----

TEST_F(AnimatorTest, EveryCharacterKindResolvesToAControllerWithItsHitFrame) {
    ContentData data;
    std::string error;
    ASSERT_TRUE(LoadContent(DefaultContentDir(), data, error)) << error;
    struct Kind {
        // `figures` points into `data`, so the content must outlive this list and its vectors must
        // not grow while the list is in use.
        std::string family;
        int id;
        const CharacterTemplate_Data* figures;
    };
    std::vector<Kind> kinds;
    for (std::size_t i = 0; i < data.units.size(); ++i) kinds.push_back({"units", static_cast<int>(i), &data.units[i]});
    for (std::size_t i = 0; i < data.monsters.size(); ++i) kinds.push_back({"monsters", static_cast<int>(i), &data.monsters[i]});
    // There is one hero and one house, so they have no index; -1 stands in its place.
    kinds.push_back({"hero", -1, &data.hero});
    kinds.push_back({"house", -1, &data.house});
    // Content that loads but is short of characters would let the loop below pass without checking
    // much.
    ASSERT_GE(kinds.size(), 29u);

    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.family + " " + std::to_string(k.id));
        std::string name(content.ControllerNameForKind(k.family, k.id));
        ASSERT_FALSE(name.empty());
        const float length = k.figures->attackClipLength, hit = k.figures->attackHitTime;
        auto controller = content.Controller(name, length, hit);
        ASSERT_TRUE(controller);
        for (const char* state : {"Idle", "Move", "Attack"}) EXPECT_GE(controller->FindState(state), 0) << state;
        for (const char* bool_ : {"OnContact", "AttackReady"}) EXPECT_GE(controller->FindParameter(bool_), 0) << bool_;
        const AnimationClip& attack = AttackClip(*controller);
        EXPECT_EQ(controller->states[static_cast<std::size_t>(controller->attackState)].name, "Attack");
        EXPECT_FALSE(attack.loop);
        EXPECT_FLOAT_EQ(attack.length, length);
        const AnimationClip::Event* event = attack.FindEvent("AniEvent_OnAttack_Func");
        ASSERT_NE(event, nullptr);
        EXPECT_FLOAT_EQ(event->time, hit);
        if (k.family == "hero") {
            // The fixed end event must move with the fitted length. The hero leaves its strike on
            // this event, so one left at another time would cut the strike short or come too late.
            const AnimationClip::Event* end = attack.FindEvent("AniEvnet_AttackEnd_Func");
            ASSERT_NE(end, nullptr);
            EXPECT_FLOAT_EQ(end->time, length);
        }
        // Played: the strike lands within a frame of the kind's hit time, once.
        Character c = MakeCharacter(engine.scene().Create(name), controller);
        c.animator->Play("Attack", 0);
        ASSERT_TRUE(c.StepUntil([&] { return !c.listener->heard.empty(); }));
        EXPECT_EQ(c.listener->heard[0].name, "AniEvent_OnAttack_Func");
        EXPECT_GE(c.listener->heard[0].at, hit - 1e-5f);
        EXPECT_LT(c.listener->heard[0].at, hit + kFrame + 1e-5f);
        // Plays out the rest of the strike to show that no second hit follows. The result is not
        // asserted, as this listener has no reaction that plays "Idle" on the hero's end event.
        c.StepUntil([&] { return !c.animator->IsInState("Attack"); });
        EXPECT_EQ(c.listener->Count("AniEvent_OnAttack_Func"), 1);
        c.root->Destroy();
    }
    // Kinds with the same figures share one fitted controller.
    EXPECT_EQ(content.Controller("Unit", 0.6f, 0.3f), content.Controller("Unit", 0.6f, 0.3f));
}

TEST(AnimatorLibraryTest, ABadFileFailsWithOneLineNamingFileAndField) {
    // A small valid file that each case below spoils in one place, so the one change is the only
    // reason for a refusal.
    const std::string good = R"({
        "parameters": {"OnContact": false}, "defaultState": "A",
        "states": [{"name": "A", "clip": "A", "transitions": [{"to": "B", "when": {"OnContact": true}}]},
                   {"name": "B", "clip": "B", "transitions": [{"to": "A", "atEnd": true}]}],
        "attackTiming": {"state": "B", "hitEvent": "Hit"},
        "clips": {"A": {"length": 1, "loop": true, "tracks": [{"path": "Pivot/Image", "property": "localPosition.y", "keys": [[0, 0], [1, 1]]}]},
                  "B": {"length": 0.6, "events": [{"time": 0.3, "name": "Hit"}]}}})";
    // `from` is replaced by `to` at its first occurrence in the good text, and an empty `from`
    // leaves the text alone. An empty `where` means that loading must succeed; otherwise `file`
    // and `where` must both appear in the error.
    struct Case {
        std::string from, to, file, where;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {R"({"to": "B")", R"({"to": "C")", "Bad.json", "states[0].transitions[0].to: unknown state \"C\""},
        {"[1, 1]]", "[1.5, 1]]", "Bad.json", "clips.A.tracks[0].keys[1]"},
        {"localPosition.y", "localPosition.w", "Bad.json", "clips.A.tracks[0].property"},
        {R"("loop": true)", R"("loops": true)", "Bad.json", "clips.A.loops: unknown field"},
        {R"("clip": "A")", R"("clip": "Other/A")", "Bad.json", "states[0].clip: no clip \"Other/A\""},
        {R"({"to": "A", "atEnd": true})", R"({"to": "A"})", "Bad.json", "states[1].transitions[0]"},
        {R"("hitEvent": "Hit")", R"("hitEvent": "Strike")", "Bad.json", "attackTiming.hitEvent"},
        {R"({"to": "B", "when")", R"({"to": "B", "atEnd": true, "when")", "Bad.json", "states[0].transitions"},
        {"", "", "kinds.json", "kinds.json: units.default: no controller \"Unit\""},
    };
    for (const Case& k : cases) {
        std::string text = good;
        if (!k.from.empty()) {
            auto at = text.find(k.from);
            // A pattern that no longer occurs in the good text would leave it valid and test
            // nothing, so the case stops here.
            ASSERT_NE(at, std::string::npos) << k.from;
            text.replace(at, k.from.size(), k.to);
        }
        std::map<std::string, std::string> files{{"Bad.json", text}};
        // The animator file is intact in this case and provides a controller "Bad" only, so the
        // fault is the reference to "Unit" in the kinds file.
        if (k.file == "kinds.json") files["kinds.json"] = R"({"units": {"default": "Unit"}})";
        // A new folder and a new library for each case, so nothing loaded earlier can hide or
        // cause an error.
        TempAnimators dir(files);
        AnimatorLibrary lib;
        std::string error;
        bool ok = lib.Load(dir.dir(), error);
        if (k.where.empty()) {
            EXPECT_TRUE(ok) << error;
            continue;
        }
        EXPECT_FALSE(ok) << k.where;
        EXPECT_NE(error.find(dir.dir() + "/" + k.file + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(k.where), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
