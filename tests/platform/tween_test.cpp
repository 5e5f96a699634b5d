// Tweens driven by a real engine: shapes and worked numbers, timing against the frame loop
// (lazy starts, delays, time scale, real time), sequences, kills, retirement and safe callbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene_object.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace {

// Each test gets its own engine, scene and trace. Because creation of a tween does not advance it,
// a test builds its tweens, steps time with Run, and then compares values and the trace of
// callbacks.
struct TweenTest : ::testing::Test {
    LogCapture log;  // tests that expect a "Bug : " line catch it in a capture of their own
    Engine engine{7};
    SceneObject* box = nullptr;
    std::vector<std::string> trace;

    // The frame run here has no delta and takes number 1, so the first frame a test runs is frame
    // 2. The "@f" numbers expected in the traces count from there.
    void SetUp() override {
        box = engine.scene().Create("Box");
        engine.RunFrame(16667);  // frame 1: delta 0
    }
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    void TearDown() override { EXPECT_TRUE(log.Bugs().empty()) << log.Bugs().front(); }
    // Frames of at most 0.25 s (a frame over 1/3 s would be capped).
    void Run(double seconds) {
        // The 1e-9 slack keeps a rounding remainder from adding a nearly empty extra frame, which
        // would shift the frame numbers the traces expect. Run(0.3) makes two frames, of 250000
        // and 50000 microseconds. Run(1) makes four, so straight after SetUp it ends on frame 5.
        for (; seconds > 0.25 + 1e-9; seconds -= 0.25) engine.RunFrame(250000);
        engine.RunFrame(std::llround(seconds * 1e6));
    }
    Transform& tr() { return box->transform(); }
    std::function<void()> Mark(std::string what) {
        // The frame number is read when the callback fires, not when it is made. The text is
        // captured by copy, so a temporary string may be passed in.
        return [this, what] { trace.push_back(what + "@f" + std::to_string(Time::frameCount())); };
    }
};

// A stand-in for a widget: colour and rectangle size behind getters and setters.
struct FakeWidget {
    Color color{1, 1, 1, 1};
    Vector2 size{100, 50};
};

// Segment ends of a punch or shake as fractions of its duration.
std::vector<double> SegmentEnds(int n, bool rising) {
    std::vector<double> ends;
    // Rising segments have lengths in the ratio 1 : 2 : 3 and so on. For n = 5 the ends are 2/30,
    // 6/30, 12/30, 20/30 and 30/30. Equal segments for n = 3 end at 1/3, 2/3 and 1. Either way the
    // last end is exactly 1.
    for (int i = 0; i < n; ++i)
        ends.push_back(rising ? double((i + 1) * (i + 2)) / (n * (n + 1)) : double(i + 1) / n);
    return ends;
}

TEST(EaseTest, SamplesAndEnds) {
    struct Case {
        Ease ease;
        float p, expected;
    };
    // The values follow from the curves: OutQuad is p(2 - p), so 0.5 gives 0.75. OutExpo is 1 -
    // 2^(-10p), so 0.5 gives 1 - 1/32 and 0.1 gives 0.5. InOutQuad is 2p² in the first half and
    // its mirror image in the second.
    const Case cases[] = {{Ease::Linear, 0.5f, 0.5f},      {Ease::OutQuad, 0.5f, 0.75f},
                          {Ease::InQuad, 0.5f, 0.25f},     {Ease::InQuad, 0.2f, 0.04f},
                          {Ease::OutExpo, 0.5f, 0.96875f}, {Ease::OutExpo, 0.1f, 0.5f},
                          {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(EaseValue(c.ease, c.p), c.expected) << int(c.ease) << " " << c.p;
    // The loop relies on the enum being contiguous from 0 with InOutExpo last; an ease added after
    // it would not be checked. Exact equality matters for the exponential curves, since 1 -
    // 2^(-10p) alone gives about 0.999 at p = 1.
    for (int e = 0; e <= int(Ease::InOutExpo); ++e) {
        EXPECT_EQ(EaseValue(Ease(e), 0), 0.f) << e;
        EXPECT_EQ(EaseValue(Ease(e), 1), 1.f) << e;
    }
}

TEST_F(TweenTest, MoveLandsExactlyAndCompletesInTheSameUpdate) {
    // These decimals have no exact float form, so start plus difference may miss the target by a
    // rounding step. The checks at the end therefore ask for the target value itself.
    tr().SetPosition({0.1f, 0.2f, 0.3f});
    Vector3 end{0.7f, -1.3f, 0.9f};
    Vector3 seenInCallback;
    std::int64_t completedIn = 0;
    // The callback records the position it sees, which shows that the final write comes before
    // OnComplete. The captured locals must outlive the tween, and they do because it finishes
    // inside this test.
    Tween t = DOMove(tr(), end, 0.5f).OnComplete([&] {
        seenInCallback = tr().position();
        completedIn = Time::frameCount();
    });
    Run(0.25);
    // Half the duration gives p = 0.5, which OutQuad turns into 0.75, so x is 0.1 + 0.45 = 0.55.
    EXPECT_NEAR(tr().position().x, 0.1f + 0.6f * 0.75f, 1e-6);  // OutQuad by default
    EXPECT_NEAR(tr().position().y, 0.2f - 1.5f * 0.75f, 1e-6);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completedIn, 0);
    Run(0.25);
    EXPECT_EQ(tr().position(), end);
    EXPECT_EQ(seenInCallback, end);
    EXPECT_EQ(completedIn, Time::frameCount());
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, WorldMoveOfAChildReachesTheWorldTarget) {
    SceneObject* child = box->CreateChild("Child");
    tr().SetPosition({10, 0, 0});
    tr().SetLocalScale({2, 2, 2});
    // The target is in world space while the parent sits at x = 10 with scale 2, so the local x
    // must come out as (14 - 10) / 2 = 2.
    DOMove(child->transform(), {14, 6, 0}, 0.5f);
    Run(0.5);
    EXPECT_NEAR(child->transform().position().x, 14, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 6, 1e-5);
    EXPECT_NEAR(child->transform().localPosition().x, 2, 1e-5);
}

TEST_F(TweenTest, OneAxisTweensLeaveTheOtherAxesToConcurrentWrites) {
    enum Property { World, Local, Scale };
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        Tween (*make)(Transform&);
        Property property;
        int axis;
    };
    const Case cases[] = {
        {"MoveX", [](Transform& t) { return DOMoveX(t, 5, 0.5f); }, World, 0},
        {"MoveY", [](Transform& t) { return DOMoveY(t, 5, 0.5f); }, World, 1},
        {"LocalMoveX", [](Transform& t) { return DOLocalMoveX(t, 5, 0.5f); }, Local, 0},
        {"LocalMoveY", [](Transform& t) { return DOLocalMoveY(t, 5, 0.5f); }, Local, 1},
        {"ScaleX", [](Transform& t) { return DOScaleX(t, 5, 0.5f); }, Scale, 0},
        {"ScaleY", [](Transform& t) { return DOScaleY(t, 5, 0.5f); }, Scale, 1},
    };
    // A child of a moved parent, so world and local positions differ.
    tr().SetPosition({10, 20, 30});
    // The reference stays on the one child for the whole table, so the read and write helpers
    // below work on the same transform that the tweens drive.
    Transform& t = box->CreateChild("Child")->transform();
    auto read = [&t](Property p) {
        return p == World ? t.position() : (p == Local ? t.localPosition() : t.localScale());
    };
    auto write = [&t](Property p, Vector3 v) {
        if (p == World)
            t.SetPosition(v);
        else if (p == Local)
            t.SetLocalPosition(v);
        else
            t.SetLocalScale(v);
    };
    auto axisOf = [](Vector3 v, int a) { return a == 0 ? v.x : v.y; };
    // Each round starts from (1, 1, 1) and runs its tween to the end, so no tween reaches into the
    // next round. Halfway the tweened axis is at 1 + 4 * 0.75 = 4. The outside write then adds 0.5
    // everywhere: the tweened axis still lands on 5, while the other two keep their 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.property, {1, 1, 1});
        c.make(t);
        Run(0.25);
        EXPECT_FLOAT_EQ(axisOf(read(c.property), c.axis), 1 + 4 * 0.75f);
        // Something else moves the other axes meanwhile (walking, another tween).
        write(c.property, read(c.property) + Vector3{0.5f, 0.5f, 0.5f});
        Run(0.25);
        Vector3 v = read(c.property);
        EXPECT_NEAR(axisOf(v, c.axis), 5, 1e-5);
        // With axes numbered 0 and 1, 1 - axis picks the other one of x and y.
        EXPECT_NEAR(axisOf(v, 1 - c.axis), 1.5f, 1e-5);
        EXPECT_NEAR(v.z, 1.5f, 1e-5);
    }
}

// Creating a second tween on a property does not cancel the first. Both run to the end and write
// in creation order, so the later one has the last word in each frame, and their callbacks fire in
// that order too.
TEST_F(TweenTest, LaterCreatedTweenOnTheSamePropertyWins) {
    DOMoveX(tr(), 10, 1).OnComplete(Mark("first"));
    DOMoveX(tr(), -10, 1).OnComplete(Mark("second"));
    Run(1);
    EXPECT_EQ(tr().position().x, -10.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"first@f5", "second@f5"}));
}

TEST_F(TweenTest, JumpArcsFollowTheWorkedNumbers) {
    // Knock-back with the default (OutQuad) arc ease: at half time u = 0.75.
    tr().SetPosition({1, 2, 0});
    const float d = 3, h = 1.5f;
    Tween knock = DOJump(tr(), {1 + d, 2, 0}, h, 1, 0.5f);
    // The arc height is 4u(1 - u) of h, which at u = 0.75 is 0.75h. That puts x at 1 + 2.25 = 3.25
    // and y at 2 + 1.125 = 3.125.
    Run(0.25);
    EXPECT_NEAR(tr().position().x, 1 + 0.75f * d, 1e-5);
    EXPECT_NEAR(tr().position().y, 2 + 0.75f * h, 1e-5);
    Run(0.25);
    EXPECT_EQ(tr().position(), (Vector3{1 + d, 2, 0}));
    EXPECT_FALSE(knock.IsActive());

    // Linear projectile: at half time y = y0 + h + 0.75 (y1 - y0).
    tr().SetPosition({0, 1, 0});
    DOJump(tr(), {4, -1, 2}, 2, 1, 0.5f).SetEase(Ease::Linear);
    // With a linear ease x and z are at their midpoints, but the change of ground level is itself
    // eased out and has covered 0.75 of its way. So y is 1 + 2 - 1.5 = 1.5.
    Run(0.25);
    EXPECT_NEAR(tr().position().x, 2, 1e-5);
    EXPECT_NEAR(tr().position().y, 1 + 2 + 0.75f * (-1 - 1), 1e-5);
    EXPECT_NEAR(tr().position().z, 1, 1e-5);
    Run(0.25);
    EXPECT_EQ(tr().position(), (Vector3{4, -1, 2}));

    // Two linear hops on the local position: apex at a quarter, on the ground at half time.
    SceneObject* child = box->CreateChild("Hopper");
    Transform& ct = child->transform();
    ct.SetLocalPosition({0, 0, 0});
    DOLocalJump(ct, {8, 0, 0}, 1, 2, 1).SetEase(Ease::Linear);
    // Two hops share the one second, so each takes 0.5 s. At 0.25 s the first hop is at its apex
    // of 1, and at 0.5 s it lands halfway along, at x = 4.
    Run(0.25);
    EXPECT_NEAR(ct.localPosition().y, 1, 1e-5);
    Run(0.25);
    EXPECT_NEAR(ct.localPosition().x, 4, 1e-5);
    EXPECT_NEAR(ct.localPosition().y, 0, 1e-5);
    Run(0.5);
    EXPECT_EQ(ct.localPosition(), (Vector3{8, 0, 0}));
}

TEST_F(TweenTest, PunchScaleHitsTheWorkedOffsetsAtSegmentEnds) {
    struct Case {
        Vector3 punch;
        float duration;
        int vibrato;
        float elasticity;
        std::vector<float> offsetsX;  // one per segment
    };
    // The segment count is vibrato times duration, rounded down: 15 * 0.5 gives 7 and 10 * 0.25
    // gives 2. Offset i has size punch * (1 - i/n) with alternating sign, the backward swings are
    // multiplied by elasticity, and the last is 0. In the second row the second offset is -5 * 0.8
    // * 0.5 = -2.
    const Case cases[] = {
        {{1, 1, 1}, 0.5f, 10, 1, {1, -0.8f, 0.6f, -0.4f, 0}},
        {{5, 5, 5}, 0.5f, 10, 0.5f, {5, -2, 3, -1, 0}},  // mirrors the scale through zero
        {{0.1f, 0.1f, 0.1f}, 0.5f, 15, 1, {0.1f, -0.6f / 7, 0.5f / 7, -0.4f / 7, 0.3f / 7, -0.2f / 7, 0}},
        {{0.1f, 0.1f, 0.1f}, 0.25f, 10, 1, {0.1f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.punch.x);
        tr().SetLocalScale({1, 1, 1});
        int completions = 0;
        DOPunchScale(tr(), c.punch, c.duration, c.vibrato, c.elasticity).OnComplete([&] { ++completions; });
        int n = int(c.offsetsX.size());
        std::vector<double> ends = SegmentEnds(n, true);
        std::int64_t doneUs = 0;
        for (int i = 0; i < n; ++i) {
            // The last frame runs a little over, so float sums surely reach the end.
            std::int64_t atUs = std::llround(ends[i] * c.duration * 1e6) + (i == n - 1 ? 1000 : 0);
            // Frame lengths are differences between rounded running times, so rounding errors do
            // not add up. The first row starts with 33333 microseconds (0.5 s / 15) and then
            // 66667, which brings the clock to 0.1 s.
            engine.RunFrame(atUs - doneUs);
            doneUs = atUs;
            EXPECT_NEAR(tr().localScale().x, 1 + c.offsetsX[i], 1e-4) << "segment " << i;
            EXPECT_NEAR(tr().localScale().z, 1 + c.offsetsX[i], 1e-4) << "segment " << i;
        }
        // The punch must leave no residue: after the last segment the scale is back at its start
        // value, and the callback has fired once.
        EXPECT_EQ(tr().localScale(), Vector3::One());
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, ShakeSegmentsShrinkAndEndExactlyAtTheStart) {
    struct Case {
        float duration;
        int vibrato;
        Vector3 strength;
        bool fadeOut;
        int segments;
    };
    // As with a punch, the segment count is vibrato times duration, here with a minimum of two: 50
    // * 0.2 gives 10 and 20 * 0.2 gives 4.
    const Case cases[] = {
        {0.2f, 50, {-0.4f, 0, 0}, true, 10},  // hero
        {0.1f, 100, {0.2f, 0, 0}, true, 10},  // building
        {0.2f, 20, {-0.4f, 0, 0}, true, 4},   // ally
        {0.1f, 10, {0.2f, 0, 0}, true, 2},    // enemy: one segment, raised to two
        {0.2f, 20, {0.3f, 0.4f, 0}, true, 4},
        {0.3f, 10, {0, 0.5f, 0}, false, 3},   // no fade: equal segments, full strength
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        const Vector3 start{1, 2, 3};
        tr().SetLocalPosition(start);
        // This is a copy of the generator taken before the shake exists. Advancing the copy by the
        // expected number of draws and comparing the next output shows exactly how much of the
        // shared stream the shake used.
        Random before = engine.random();
        int completions = 0;
        DOShakePosition(tr(), c.duration, c.strength, c.vibrato, 90, c.fadeOut).OnComplete([&] { ++completions; });
        std::vector<double> ends = SegmentEnds(c.segments, c.fadeOut);
        // The direction of the strength is dropped here, because the swings are random in
        // direction and just their length can be predicted. Strength (0.3, 0.4, 0) gives 0.5.
        float m0 = c.strength.Magnitude();
        std::int64_t doneUs = 0;
        for (int i = 0; i < c.segments; ++i) {
            std::int64_t atUs = std::llround(ends[i] * c.duration * 1e6) + (i == c.segments - 1 ? 1000 : 0);
            engine.RunFrame(atUs - doneUs);
            doneUs = atUs;
            if (i == 0) {
                // The whole walk is drawn at start: 2n - 2 numbers from the shared stream.
                for (int k = 0; k < 2 * c.segments - 2; ++k) before.NextU32();
                // The engine's generator is copied again, so drawing a number for the comparison
                // does not disturb the stream itself.
                Random after = engine.random();
                EXPECT_EQ(before.NextU32(), after.NextU32());
            }
            Vector3 offset = tr().localPosition() - start;
            // A fading shake of 0.4 over 10 segments has length 0.4, then 0.36, and so on down to
            // 0.04 at the ninth end, and the tenth returns to the start. Without fading the length
            // stays full until that final return.
            float expected = i == c.segments - 1 ? 0 : (c.fadeOut ? m0 * (1 - float(i) / c.segments) : m0);
            EXPECT_NEAR(offset.Magnitude(), expected, 2e-4) << "segment " << i;
            // Axes without strength never move.
            if (c.strength.y == 0) {
                EXPECT_EQ(tr().localPosition().y, start.y);
            }
            if (c.strength.x == 0) {
                EXPECT_EQ(tr().localPosition().x, start.x);
            }
            EXPECT_EQ(tr().localPosition().z, start.z);
        }
        EXPECT_EQ(tr().localPosition(), start);
        EXPECT_EQ(completions, 1);
    }
}

// Per axis the rotation takes the difference of at most 180 degrees, and the angle is not wrapped
// while the tween is under way.
TEST_F(TweenTest, RotateTakesTheShortWayPerAxis) {
    DOLocalRotate(tr(), {0, 180, 0}, 0.5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(tr().localEulerAngles().y, 135);  // +180
    Run(0.25);
    EXPECT_EQ(tr().localEulerAngles(), (Vector3{0, 180, 0}));
    DOLocalRotate(tr(), {0, 0, 0}, 0.5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(tr().localEulerAngles().y, 45);  // back by -180
    Run(0.25);
    // The -30 is read back as 330, so z has 50 degrees to go up to reach 20. Halfway it shows
    // 367.5, and y shows 365. On completion both hold the requested angles and not 370 or 380.
    tr().SetLocalEulerAngles({0, 350, -30});
    DOLocalRotate(tr(), {0, 10, 20}, 0.5f);
    Run(0.25);
    EXPECT_FLOAT_EQ(tr().localEulerAngles().y, 350 + 20 * 0.75f);  // through 360, not back
    EXPECT_FLOAT_EQ(tr().localEulerAngles().z, 330 + 50 * 0.75f);
    Run(0.25);
    EXPECT_EQ(tr().localEulerAngles(), (Vector3{0, 10, 20}));

    // World rotation of a root object, read back through its rotation.
    tr().SetLocalEulerAngles({0, 0, 0});
    DORotate(tr(), {0, 0, 90}, 0.5f);
    Run(0.5);
    EXPECT_NEAR(tr().eulerAngles().z, 90, 1e-3);
}

TEST_F(TweenTest, GetterSetterTweensForWidgetValues) {
    // The getters and setters below refer to this local, so the tweens using them have to finish
    // before the test returns.
    FakeWidget w;
    auto getColor = [&w] { return w.color; };
    auto setColor = [&w](Color c) { w.color = c; };
    // The last argument names the object the tween belongs to. Killing the tweens of that object,
    // or retiring it, then reaches this tween too, although the tween writes to no transform. The
    // volume tween below is given no owner and still runs.
    TweenTo(getColor, setColor, Color{0, 0.5f, 1, 0}, 0.2f, box);
    TweenTo([&w] { return w.size; }, [&w](Vector2 s) { w.size = s; }, Vector2{0, 600}, 0.2f, box);
    float volume = 1;
    TweenTo([&volume] { return volume; }, [&volume](float v) { volume = v; }, 0.f, 0.2f);
    // Halfway through 0.2 s the eased progress is 0.75, so green is 1 - 0.375 = 0.625 and the size
    // is (25, 462.5).
    Run(0.1);
    EXPECT_FLOAT_EQ(w.color.r, 1 - 0.75f);
    EXPECT_FLOAT_EQ(w.color.g, 1 - 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(w.color.a, 1 - 0.75f);
    EXPECT_FLOAT_EQ(w.size.x, 100 - 100 * 0.75f);
    EXPECT_FLOAT_EQ(w.size.y, 50 + 550 * 0.75f);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    Run(0.1);
    EXPECT_EQ(w.color, (Color{0, 0.5f, 1, 0}));
    EXPECT_EQ(w.size, (Vector2{0, 600}));
    EXPECT_EQ(volume, 0.f);

    // Alpha only: RGB set by someone else during the fade survives it.
    w.color = {1, 1, 1, 1};
    TweenAlpha(getColor, setColor, 0, 0.5f, box);
    Run(0.25);
    EXPECT_FLOAT_EQ(w.color.a, 0.25f);
    // The write to red comes in the middle of the fade. It survives because the fade takes the
    // present colour from the getter and replaces just its alpha.
    w.color.r = 0.2f;
    Run(0.25);
    EXPECT_EQ(w.color, (Color{0.2f, 1, 1, 0}));
}

TEST_F(TweenTest, SequenceRunsInnerTweensInOrderAndCompletesLast) {
    tr().SetLocalScale({1, 1, 1});
    Sequence s = NewSequence();
    s.Append(DOScaleX(tr(), 1.3f, 0.2f).OnComplete(Mark("first")))
        .Append(DOScaleY(tr(), 2, 0.2f).OnComplete(Mark("second")))
        .OnComplete(Mark("sequence"));
    Run(0.1);
    tr().SetLocalScale({tr().localScale().x, 0.5f, 1});  // the second tween has not read y yet
    Run(0.1);
    EXPECT_EQ(tr().localScale().x, 1.3f);
    Run(0.1);
    // The second tween began at 0.2 s and is halfway at 0.3 s. Had it read its start when the
    // sequence was built, y would be 1 + 0.75 = 1.75 and not 1.625.
    EXPECT_NEAR(tr().localScale().y, 0.5f + 1.5f * 0.75f, 1e-5);  // inner OutQuad, from 0.5
    EXPECT_TRUE(s.IsActive());
    Run(0.1);
    EXPECT_EQ(tr().localScale(), (Vector3{1.3f, 2, 1}));
    // The last inner tween and the sequence finish in the same frame, and the inner callback comes
    // first.
    EXPECT_EQ(trace, (std::vector<std::string>{"first@f3", "second@f5", "sequence@f5"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceEaseIntervalsCallbacksAndJoin) {
    tr().SetPosition({0, 0, 0});
    // The timeline in seconds: interval 0 to 0.2, callback at 0.2, x to 1 from 0.2 to 0.6 with y
    // joined from 0.2 to 0.4, the delay as a gap from 0.6 to 0.8, and x to 3 from 0.8 to 1.2.
    NewSequence()
        .AppendInterval(0.2f)
        .AppendCallback(Mark("callback"))
        .Append(DOMoveX(tr(), 1, 0.4f).SetEase(Ease::Linear))
        .Join(DOMoveY(tr(), 2, 0.2f).SetEase(Ease::Linear).OnComplete(Mark("y")))
        .Append(DOMoveX(tr(), 3, 0.4f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete(Mark("x")))
        .OnComplete(Mark("sequence"));
    Run(0.1);
    EXPECT_TRUE(trace.empty());
    // The clock is now at 0.3, which is 0.1 past the callback: x has done a quarter of its 0.4 s
    // and y half of its 0.2 s.
    Run(0.2);
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@f3"}));
    EXPECT_NEAR(tr().position().x, 0.25f, 1e-5);
    EXPECT_NEAR(tr().position().y, 1, 1e-5);
    Run(0.3);  // 0.6: both done; the last one's 0.2 s delay is an interval before it
    EXPECT_EQ(tr().position(), (Vector3{1, 2, 0}));
    Run(0.2);
    Run(0.2);  // 1.0: halfway through the last
    EXPECT_NEAR(tr().position().x, 2, 1e-5);
    // This frame takes the clock to 1.25, past the end at 1.2, and the surplus does not carry x
    // beyond its target.
    Run(0.25);
    EXPECT_EQ(tr().position().x, 3.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"callback@f3", "y@f4", "x@f8", "sequence@f8"}));

    // The sequence's own ease drives the clock the inner tweens see.
    tr().SetPosition({0, 0, 0});
    NewSequence().Append(DOMoveX(tr(), 1, 1).SetEase(Ease::Linear)).SetEase(Ease::OutQuad);
    // Half a second of the one-second sequence is eased to 0.75, so the linear inner tween is
    // shown a clock of 0.75 s.
    Run(0.5);
    EXPECT_NEAR(tr().position().x, 0.75f, 1e-5);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
    tr().SetLocalScale({1, 1, 1});
    Tween t = DOScale(tr(), 0.f, 0.25f).SetDelay(0.25f);
    Run(0.2);
    EXPECT_EQ(tr().localScale(), Vector3::One());
    EXPECT_TRUE(t.IsActive());
    tr().SetLocalScale({2, 2, 2});
    Run(0.1);  // the delay ends at 0.25; the surplus 0.05 is applied from scale 2
    // The surplus is 0.05 / 0.25 = 0.2 of the tween, OutQuad makes that 0.36, and the scale is 2 *
    // 0.64 = 1.28.
    EXPECT_NEAR(tr().localScale().x, 2 * (1 - 0.2f * (2 - 0.2f)), 1e-4);
    Run(0.2);
    EXPECT_EQ(tr().localScale(), Vector3::Zero());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
    tr().SetPosition({0, 0, 0});
    Tween scaled = DOMoveX(tr(), 1, 0.5f).OnComplete(Mark("scaled"));
    DOMoveY(tr(), 1, 0.5f).SetUpdate(true).OnComplete(Mark("real"));
    // Even a tween of zero length waits for its clock to move: it stays active through both frozen
    // frames and completes in the first frame after the scale is restored.
    Tween instant = DOScaleX(tr(), 9, 0).OnComplete(Mark("instant"));
    Time::SetTimeScale(0);
    Run(0.25);
    EXPECT_EQ(tr().position().x, 0.f);
    EXPECT_FLOAT_EQ(tr().position().y, 0.75f);
    Run(0.25);
    EXPECT_EQ(tr().position().y, 1.f);
    EXPECT_EQ(trace, (std::vector<std::string>{"real@f3"}));
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_TRUE(instant.IsActive());
    tr().SetPosition({0.5f, 1, 0});  // read when the scaled tween finally starts
    // The scale has to go back to 1 before the rest of the test, which needs scaled time to move
    // again.
    Time::SetTimeScale(1);
    Run(0.25);
    EXPECT_EQ(trace, (std::vector<std::string>{"real@f3", "instant@f4"}));
    EXPECT_FLOAT_EQ(tr().position().x, 0.5f + 0.5f * 0.75f);
    EXPECT_EQ(tr().localScale().x, 9.f);
    Run(0.25);
    EXPECT_EQ(trace.back(), "scaled@f5");

    // Real time is not capped: a long hitch finishes a real-time tween the capped clock only half does.
    tr().SetPosition({0, 0, 0});
    DOMoveX(tr(), 1, 0.5f).SetUpdate(true).SetEase(Ease::Linear);
    DOMoveY(tr(), 1, 0.666666f).SetEase(Ease::Linear);
    // The frame lasts 0.5 s, but the scaled clock is capped at 1/3 s. The y tween therefore gets
    // 0.3333 of its 0.6667 s, while the real-time x tween gets its full 0.5 s.
    engine.RunFrame(500000);
    EXPECT_EQ(tr().position().x, 1.f);
    EXPECT_NEAR(tr().position().y, 0.5f, 1e-5);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        trace.clear();
        tr().SetPosition({0, 0, 0});
        Tween t = DOMoveX(tr(), 4, 1).OnComplete(Mark("done"));
        Run(0.5);
        // Kill(true) jumps to the end value and fires the callback before it returns, with no
        // frame in between. Kill(false) leaves x where the update put it, at 4 * 0.75 = 3, and
        // fires nothing.
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(tr().position().x, complete ? 4.f : 3.f);
        EXPECT_EQ(trace.size(), complete ? 1u : 0u);
        Run(0.5);
        t.Kill(true);  // finished: nothing happens
        EXPECT_EQ(tr().position().x, complete ? 4.f : 3.f);
        EXPECT_EQ(trace.size(), complete ? 1u : 0u);
    }
    // A default-made handle refers to no tween, so killing it does nothing and it reports itself
    // inactive.
    Tween null;
    null.Kill(true);
    EXPECT_FALSE(null.IsActive());

    // Completing one that never started reads its start first.
    tr().SetPosition({1, 0, 0});
    Tween waiting = DOMoveX(tr(), 2, 1).SetDelay(5).OnComplete(Mark("waiting"));
    // Completing skips what is left of the 5 s delay as well as the tween itself.
    waiting.Kill(true);
    EXPECT_EQ(tr().position().x, 2.f);
    EXPECT_EQ(trace.back(), "waiting@f" + std::to_string(Time::frameCount()));
}

TEST_F(TweenTest, KillDuringTheUpdateStopsATweenLaterInThePass) {
    SceneObject* other = engine.scene().Create("Other");
    // The handle is declared before the killer because the killer's callback refers to it. It is
    // filled in further down, before any frame runs.
    Tween victim;
    // The killer must be created first: updates go in creation order, so it finishes and kills the
    // victim before the victim's turn in the same pass. In the other order the victim would
    // already have completed.
    DOMoveX(tr(), 1, 0.5f).OnComplete([&] {
        trace.push_back("killer");
        victim.Kill();
    });
    victim = DOMoveX(other->transform(), 1, 0.5f).OnComplete(Mark("victim"));
    Run(0.25);
    float where = other->transform().position().x;
    Run(0.25);
    EXPECT_EQ(trace, (std::vector<std::string>{"killer"}));
    EXPECT_EQ(other->transform().position().x, where);  // not written after the kill
}

TEST_F(TweenTest, StaleHandlesNeverTouchARecycledRecord) {
    Tween old = DOMoveX(tr(), 1, 1);
    old.Kill();
    Run(0.1);  // recycled at the end of this pass
    int pool = engine.tweens().PoolSize();
    Tween fresh = DOMoveY(tr(), 1, 1).OnComplete(Mark("fresh"));
    EXPECT_EQ(engine.tweens().PoolSize(), pool);  // the same record, a new life
    // The old handle must notice that its record now serves another tween. Otherwise Kill(true)
    // would finish the new one at once, a delay of 3 would push it past the end of Run(1), and the
    // old callback would show up in the trace.
    old.Kill(true);
    old.SetDelay(3).OnComplete(Mark("old"));
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Run(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"fresh@f6"}));
}

TEST_F(TweenTest, KillTweensOfTargetsOneObjectAndTheSequencesActingOnIt) {
    SceneObject* other = engine.scene().Create("Other");
    DOMove(tr(), {1, 1, 1}, 1).OnComplete(Mark("move"));
    DOScale(tr(), 2.f, 1);
    Sequence s = NewSequence().Append(DOScaleY(tr(), 3, 1)).OnComplete(Mark("sequence"));
    Tween kept = DOMove(other->transform(), {1, 1, 1}, 1).OnComplete(Mark("other"));
    Run(0.5);
    // The count is the move, the scale and the sequence. The tween inside the sequence is not
    // counted separately, and the sequence dies as a whole because one of its parts acts on the
    // box.
    EXPECT_EQ(KillTweensOf(tr()), 3);
    EXPECT_FALSE(s.IsActive());
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(KillTweensOf(box, true), 0);
    Run(0.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"other@f5"}));

    DOMoveX(tr(), 5, 1).OnComplete(Mark("completed"));
    // This tween has not had a frame yet, but completing it still writes the target and fires the
    // callback, in the current frame 5.
    EXPECT_EQ(KillTweensOf(box, true), 1);
    EXPECT_EQ(tr().position().x, 5.f);
    EXPECT_EQ(trace.back(), "completed@f5");
}

TEST_F(TweenTest, RetiringAnObjectKillsItsTreesTweensWithoutCompleting) {
    SceneObject* child = box->CreateChild("Child");
    SceneObject* grandChild = child->CreateChild("Leaf");
    SceneObject* bystander = engine.scene().Create("Bystander");
    DOJump(child->transform(), {3, 0, 0}, 1, 1, 0.5f).OnComplete(Mark("knock-back"));
    DOShakePosition(grandChild->transform(), 0.5f, {0.4f, 0, 0}).OnComplete(Mark("shake"));
    TweenAlpha([] { return Color{}; }, [](Color) {}, 0, 0.5f, grandChild).OnComplete(Mark("fade"));
    // This sequence starts on the bystander, and that part is over by 0.25 s. It still has to die
    // when the child retires, because its second part acts on the child; the active count of 0
    // below depends on it.
    NewSequence().Append(DOScaleY(bystander->transform(), 2, 0.2f)).Append(DOScaleY(child->transform(), 2, 0.2f));
    DOMoveX(bystander->transform(), 1, 0.5f).OnComplete(Mark("bystander"));
    Run(0.25);
    Vector3 frozen = child->transform().localPosition();
    // The retired child stays a valid object, so its transform can still be read afterwards to see
    // that it has stopped.
    engine.RetireObject(child);
    Run(0.25);
    EXPECT_EQ(trace, (std::vector<std::string>{"bystander@f3"}));
    EXPECT_EQ(child->transform().localPosition(), frozen);
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    // The pooled object's next life is not disturbed by its last one.
    DOMoveX(child->transform(), 7, 0.1f).OnComplete(Mark("next life"));
    Run(0.1);
    EXPECT_EQ(trace.back(), "next life@f4");
}

TEST_F(TweenTest, DestroyedObjectsLoseTheirTweens) {
    SceneObject* doomed = engine.scene().Create("Doomed");
    DOMoveX(doomed->transform(), 1, 0.5f).OnComplete(Mark("doomed"));
    doomed->Destroy();
    // Together the two frames cover the tween's 0.5 s, so a surviving tween would have completed
    // and left its mark. The destroyed object's pointer is not used again.
    Run(0.25);
    Run(0.25);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(engine.tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, TweenMadeInACallbackAdvancesFromTheNextFrame) {
    tr().SetPosition({0, 0, 0});
    Tween second;
    // The new tween is made while the update pass is running, and that pass does not pick it up.
    // It reads its start in the next frame, after x was set to 0.5, so it is then at 0.5 + 0.375 =
    // 0.875.
    DOMoveY(tr(), 1, 0.25f).OnComplete([&] { second = DOMoveX(tr(), 1, 0.5f).OnComplete(Mark("second")); });
    Run(0.25);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(tr().position().x, 0.f);
    tr().SetPosition({0.5f, 1, 0});
    Run(0.25);
    EXPECT_FLOAT_EQ(tr().position().x, 0.5f + 0.5f * 0.75f);
    Run(0.25);
    EXPECT_EQ(trace, (std::vector<std::string>{"second@f4"}));
}

TEST_F(TweenTest, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
    // The inner capture takes the expected error lines, leaving the fixture's own log for the
    // check in TearDown.
    LogCapture thrown;
    DOMoveX(tr(), 1, 0.1f).OnComplete([] { throw std::runtime_error("boom in callback"); });
    // A sequence holding just a callback has no length, so it finishes in its first update. The
    // exception does not stop its own OnComplete, nor the tween created after it.
    NewSequence().AppendCallback([] { throw std::runtime_error("boom in sequence"); }).OnComplete(Mark("sequence"));
    DOMoveY(tr(), 1, 0.1f).OnComplete(Mark("after"));
    Run(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"sequence@f2", "after@f2"}));
    EXPECT_EQ(tr().position(), (Vector3{1, 1, 0}));
    EXPECT_EQ(thrown.Count("boom in callback"), 1);
    EXPECT_EQ(thrown.Count("boom in sequence"), 1);
    // A fatal check is needed here because the next line indexes the first entry.
    ASSERT_FALSE(thrown.Lines().empty());
    EXPECT_EQ(thrown.Lines()[0].level, LogLevel::Error);
}

TEST_F(TweenTest, SequenceKillsAndRefusedOperations) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        trace.clear();
        Tween a = DOScaleX(tr(), 2, 0.2f).OnComplete(Mark("a"));
        Tween b = DOScaleY(tr(), 2, 0.2f).OnComplete(Mark("b"));
        Sequence s = NewSequence().Append(a).Append(b).OnComplete(Mark("sequence"));
        Run(0.1);
        {
            // The capture has its own scope so that the two expected "Bug : " lines land in it and
            // not in the fixture's log. Its count runs on from 1 to 2 across both refusals.
            LogCapture refused;
            a.Kill();  // inside a sequence: refused
            EXPECT_EQ(refused.Bugs().size(), 1u);
            EXPECT_TRUE(a.IsActive());
            s.Append(DOMoveX(tr(), 1, 1));  // already running: refused
            EXPECT_EQ(refused.Bugs().size(), 2u);
        }
        // Killing the sequence ends its inner tweens too. With completion their callbacks fire in
        // sequence order, followed by the sequence's own, all within the current frame.
        s.Kill(complete);
        EXPECT_FALSE(a.IsActive());
        EXPECT_FALSE(b.IsActive());
        if (complete) {
            EXPECT_EQ(trace, (std::vector<std::string>{"a@f" + std::to_string(Time::frameCount()),
                                                       "b@f" + std::to_string(Time::frameCount()),
                                                       "sequence@f" + std::to_string(Time::frameCount())}));
        } else {
            EXPECT_TRUE(trace.empty());
        }
        // Without this the one-second move would still be running in the second round.
        KillTweensOf(box);  // the refused DOMoveX runs on its own
        Run(0.5);
    }
}

TEST_F(TweenTest, RecordsAreReusedOncePlayIsWarm) {
    int completed = 0;
    // A round starts 40 single tweens and 40 sequences, hence 80 completions. A sequence lasts
    // 0.05 + 0.05 = 0.1 s, so the two frames of 0.1 s leave room for it to finish.
    auto round = [&] {
        completed = 0;
        for (int i = 0; i < 40; ++i) {
            DOMoveX(tr(), float(i), 0.05f).OnComplete([&completed] { ++completed; });
            NewSequence()
                .Append(DOPunchScale(tr(), {0.1f, 0.1f, 0.1f}, 0.05f))
                .Append(DOShakePosition(tr(), 0.05f, {0.2f, 0, 0}))
                .OnComplete([&completed] { ++completed; });
        }
        Run(0.1);
        Run(0.1);
        EXPECT_EQ(completed, 80);
        EXPECT_EQ(engine.tweens().ActiveCount(), 0);
    };
    round();
    // The first round may grow the pool to its working size. If a later round failed to give
    // records back, inner tweens of sequences included, the pool would have to grow past this
    // number.
    int pool = engine.tweens().PoolSize();
    for (int r = 0; r < 5; ++r) round();
    EXPECT_EQ(engine.tweens().PoolSize(), pool);
}

}  // namespace
