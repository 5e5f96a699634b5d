// Where each kind of wait resumes relative to fixed steps and frames, and how routines stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene_object.h"
#include "support/alloc_count.h"

namespace {

struct Host : Cloneable<Host> {
    std::vector<std::string>* trace = nullptr;
    void Mark(const std::string& what) {
        trace->push_back(what + "@f" + std::to_string(Time::frameCount()) + "s" + std::to_string(Time::fixedStepCount()) +
                         (Time::inFixedStep() ? "F" : ""));
    }
};

Routine WaitsFixed(Host* h, int steps) {
    h->Mark("begin");
    for (int i = 0; i < steps; ++i) {
        co_await NextFixedStep();
        h->Mark("fixed");
    }
}

Routine WaitsFrame(Host* h) {
    h->Mark("begin");
    co_await NextFrame();
    h->Mark("frame");
}

Routine WaitsSeconds(Host* h, float s) {
    h->Mark("begin");
    co_await WaitSeconds(s);
    h->Mark("done");
}

Routine Child(Host* h, bool waits) {
    h->Mark("child");
    if (waits) co_await NextFrame();
    h->Mark("child end");
}

Routine Parent(Host* h, bool childWaits) {
    h->Mark("parent");
    co_await Child(h, childWaits);
    h->Mark("parent end");
}

Routine Forever(Host* h, std::string tag) {
    for (;;) {
        co_await NextFrame();
        h->Mark(tag);
    }
}

// Marks each fixed step it sees; at its step `cutAt` (counted from 0) it cuts another's wait short.
Routine StepMarker(Host* h, std::string tag, int steps, const RoutineRef* cut, int cutAt) {
    for (int i = 0; i < steps; ++i) {
        co_await NextFixedStep();
        h->Mark(tag);
        if (cut && i == cutAt) RoutineScheduler::Current().CutShort(*cut);
    }
}

Routine Sleeper(Host* h, int first, int second) {
    co_await FixedSteps(first);
    h->Mark("sleeper");
    co_await FixedSteps(second);
    h->Mark("sleeper");
}

struct RoutineTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> trace;
    Host* host = nullptr;
    void SetUp() override {
        host = engine.scene().Create("host")->AddComponent<Host>();
        host->trace = &trace;
        engine.RunFrame(0);  // frame 1: delta 0
    }
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitInsideTheCaller) {
    host->StartRoutine(WaitsFrame(host));
    ASSERT_EQ(trace.size(), 1u);
    EXPECT_EQ(trace[0], "begin@f1s0");
}

TEST_F(RoutineTest, NextFrameNeverResumesInTheSameFrame) {
    host->StartRoutine(WaitsFrame(host));
    engine.RunFrame(16667);
    EXPECT_EQ(trace.back(), "frame@f2s0");
}

TEST_F(RoutineTest, FixedStepWaitsResumeAfterEachStepAndSkipFramesWithoutSteps) {
    host->StartRoutine(WaitsFixed(host, 3));
    engine.RunFrame(10000);  // 0.01 s: no step yet
    EXPECT_EQ(trace.size(), 1u);
    engine.RunFrame(50000);  // time 0.06: steps 1..3 in one frame
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[1], "fixed@f3s1F");
    EXPECT_EQ(trace[3], "fixed@f3s3F");
}

TEST_F(RoutineTest, TimedWaitResumesOnTheFirstFrameAtOrPastTheDeadline) {
    host->StartRoutine(WaitsSeconds(host, 0.05f));
    engine.RunFrames(2, 20000);  // time 0.04
    EXPECT_EQ(trace.size(), 1u);
    engine.RunFrame(20000);  // time 0.06 >= 0.05
    EXPECT_EQ(trace.back(), "done@f4s3");
}

TEST_F(RoutineTest, TimedWaitResumesOnTheFrameThatReachesTheDeadlineExactly) {
    host->StartRoutine(WaitsSeconds(host, 0.04f));
    engine.RunFrame(20000);  // time 0.02
    EXPECT_EQ(trace.size(), 1u);
    engine.RunFrame(20000);  // time 0.04: due now, not a frame later
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace.back().rfind("done@f3", 0), 0u) << trace.back();
}

TEST_F(RoutineTest, TimeScaleZeroHaltsTimedAndFixedWaitsButNotFrameWaits) {
    host->StartRoutine(WaitsSeconds(host, 0.01f));
    host->StartRoutine(WaitsFixed(host, 1));
    host->StartRoutine(WaitsFrame(host));
    Time::SetTimeScale(0);
    engine.RunFrames(30, 16667);
    EXPECT_EQ(trace.size(), 4u);  // three begins and the frame wait
    EXPECT_EQ(trace.back(), "frame@f2s0");
    Time::SetTimeScale(1);
    engine.RunFrames(2, 16667);
    EXPECT_EQ(trace.size(), 6u);
}

TEST_F(RoutineTest, AwaitedChildThatNeverWaitsCostsTheParentNoFrame) {
    host->StartRoutine(Parent(host, false));
    std::vector<std::string> want = {"parent@f1s0", "child@f1s0", "child end@f1s0", "parent end@f1s0"};
    EXPECT_EQ(trace, want);
}

TEST_F(RoutineTest, ParentResumesInTheSamePhaseAsItsChildEnds) {
    host->StartRoutine(Parent(host, true));
    engine.RunFrame(16667);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[2], "child end@f2s0");
    EXPECT_EQ(trace[3], "parent end@f2s0");
}

TEST_F(RoutineTest, StopByNameStopsOnlyThatNameAndStopAllStopsEverything) {
    host->StartRoutine("A_Cor", Forever(host, "a"));
    host->StartRoutine("A_Cor", Forever(host, "a2"));
    host->StartRoutine("B_Cor", Forever(host, "b"));
    host->StopRoutine("A_Cor");
    engine.RunFrame(16667);
    EXPECT_EQ(trace, std::vector<std::string>{"b@f2s0"});
    host->StopAllRoutines();
    engine.RunFrames(3, 16667);
    EXPECT_EQ(trace.size(), 1u);
    EXPECT_EQ(engine.routines().CountOn(host), 0);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesAndStartingOnItFails) {
    SceneObject* child = host->gameObject()->CreateChild("child");
    Host* inner = child->AddComponent<Host>();
    inner->trace = &trace;
    inner->StartRoutine(Forever(inner, "inner"));
    host->gameObject()->SetActive(false);
    engine.RunFrames(2, 16667);
    EXPECT_TRUE(trace.empty());
    LogCapture log;
    RoutineRef r = inner->StartRoutine(Forever(inner, "x"));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
    host->gameObject()->SetActive(true);
    engine.RunFrames(2, 16667);
    EXPECT_TRUE(trace.empty());  // not resumed on reactivation
}

TEST_F(RoutineTest, WaitingOnAnotherHostsRoutineAndOnAStoppedOne) {
    Host* other = engine.scene().Create("other")->AddComponent<Host>();
    other->trace = &trace;
    RoutineRef target = other->StartRoutine(WaitsSeconds(other, 0.1f));
    struct Local {
        static Routine AwaitRef(Host* h, RoutineRef r) {
            co_await r;
            h->Mark("after target");
        }
    };
    host->StartRoutine(Local::AwaitRef(host, target));
    other->StopRoutine(target);
    engine.RunFrame(16667);
    EXPECT_EQ(trace.back(), "after target@f2s0");  // a stopped target lets its waiter go on next frame
}

TEST_F(RoutineTest, ARoutineStoppingItsOwnHostEndsAtItsNextWait) {
    struct Local {
        static Routine StopsSelf(Host* h) {
            h->StopAllRoutines();
            h->Mark("still runs until it waits");
            co_await NextFrame();
            h->Mark("never");
        }
    };
    host->StartRoutine(Local::StopsSelf(host));
    engine.RunFrames(2, 16667);
    EXPECT_EQ(trace, std::vector<std::string>{"still runs until it waits@f1s0"});
}

// FixedSteps(n) resumes where n NextFixedStep waits would; cut short, it resumes in the next
// pass in its own place among the fixed-step waiters: in the same step when cut by one queued
// before it, in the next step when cut by one queued after it.
TEST_F(RoutineTest, CountedFixedStepsResumeInPlaceAndCanBeCutShort) {
    RoutineRef sleeper, second;
    host->StartRoutine(StepMarker(host, "a", 6, &sleeper, 4));
    sleeper = host->StartRoutine(Sleeper(host, 3, 100));
    second = host->StartRoutine(Sleeper(host, 100, 100));
    host->StartRoutine(StepMarker(host, "c", 6, &second, 1));
    engine.RunFrames(6, 20000);
    EXPECT_EQ(trace, (std::vector<std::string>{"a@f2s1F", "c@f2s1F", "a@f3s2F", "c@f3s2F", "a@f4s3F", "sleeper@f4s3F",
                                               "sleeper@f4s3F", "c@f4s3F", "a@f5s4F", "c@f5s4F", "a@f6s5F",
                                               "sleeper@f6s5F", "c@f6s5F", "a@f7s6F", "c@f7s6F"}));
    EXPECT_FALSE(sleeper.IsRunning());
    EXPECT_TRUE(second.IsRunning());  // its second, uncut sleep goes on
    RoutineScheduler::Current().CutShort(sleeper);  // ended: nothing happens
}

Routine LongSleeper(bool frames) {
    for (;;) {
        if (frames)
            co_await Frames(std::int64_t{1} << 40);
        else
            co_await FixedSteps(std::int64_t{1} << 40);
    }
}

// A sleeper that is stopped leaves its queue at once, though its wake is ages away: a field whose
// fighters rest and die keeps its queues (and its memory) the size of those alive.
TEST_F(RoutineTest, StoppedSleepersLeaveTheirQueues) {
    std::vector<RoutineRef> refs;
    auto cycle = [&] {
        for (int i = 0; i < 200; ++i) refs.push_back(host->StartRoutine(LongSleeper(i % 2 == 0)));
        engine.RunFrames(2, 20000);
        for (const RoutineRef& r : refs) host->StopRoutine(r);
        refs.clear();
        engine.RunFrames(2, 20000);
    };
    refs.reserve(200);
    for (int i = 0; i < 5; ++i) cycle();  // warm-up: slots, frames and queues reach their size
    const std::size_t before = AllocCount::Now();
    for (int i = 0; i < 100; ++i) cycle();
    EXPECT_EQ(AllocCount::Now(), before);
}

// Routines made at a peak may all end together long after it, as a pile of fighters falls.
TEST_F(RoutineTest, ManyEndingTogetherAfterTheirPeakAllocateNothing) {
    std::vector<RoutineRef> refs;
    refs.reserve(300);
    for (int i = 0; i < 300; ++i) refs.push_back(host->StartRoutine(LongSleeper(i % 2 == 0)));
    engine.RunFrames(2, 20000);
    const std::size_t before = AllocCount::Now();
    for (const RoutineRef& r : refs) host->StopRoutine(r);
    engine.RunFrames(2, 20000);
    EXPECT_EQ(AllocCount::Now(), before);
}

TEST_F(RoutineTest, DelayedCallsRunOnceAndCanBeCancelled) {
    int calls = 0;
    host->Invoke("Reset", 0.1f, [&calls] { ++calls; });
    host->Invoke("Other", 0.1f, [&calls] { calls += 100; });
    EXPECT_TRUE(host->IsInvoking("Reset"));
    host->CancelInvoke("Other");
    EXPECT_FALSE(host->IsInvoking("Other"));
    engine.RunFrames(5, 16667);  // 0.083 s
    EXPECT_EQ(calls, 0);
    engine.RunFrames(2, 16667);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(host->IsInvoking("Reset"));
    // Deactivation does not cancel a pending call.
    host->Invoke("Reset", 0.02f, [&calls] { ++calls; });
    host->gameObject()->SetActive(false);
    engine.RunFrames(3, 16667);
    EXPECT_EQ(calls, 2);
}

TEST_F(RoutineTest, FixedStepsPerFrameAreBoundedAfterAHitch) {
    engine.RunFrame(5'000'000);  // 5 s hitch
    EXPECT_LE(Time::fixedStepCount(), 17);
    EXPECT_NEAR(Time::deltaTime(), 1.f / 3.f, 1e-3);
}

TEST_F(RoutineTest, FrameTimeReadsTheFixedStepInsideAFixedStepWaiter) {
    struct Local {
        static Routine ReadsDelta(float* out) {
            co_await NextFixedStep();
            *out = Time::deltaTime();
        }
    };
    float seen = -1;
    host->StartRoutine(Local::ReadsDelta(&seen));
    engine.RunFrame(33333);
    EXPECT_FLOAT_EQ(seen, 0.02f);
}

}  // namespace
