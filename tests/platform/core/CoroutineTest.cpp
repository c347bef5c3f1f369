/*
 * Checks when coroutines resume, frame by frame, and what ends them: finishing, a destroyed or
 * deactivated owner, or an escaping exception. Runner's tasks note the frame number or bump a step
 * counter after their waits, and the tests compare these with the number of frames stepped. Frame
 * numbers are absolute for the engine, so a test that runs several cases has to subtract its
 * starting frame.
 */
#include <stdexcept>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace {

class Runner : public Component {
public:
    std::vector<std::uint64_t> resumedAt;
    int steps = 0;

    Task WaitSeconds(float seconds) {
        co_await WaitForSeconds(seconds);
        resumedAt.push_back(Time::frameCount());
    }
    Task CountFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            ++steps;
        }
    }
    Task Child() {
        co_await NextFrame();
        ++steps;
    }
    Task Parent() {
        co_await Child();
        co_await Child();
        resumedAt.push_back(Time::frameCount());
    }
    // The awaited result ends up in steps, where the test can read it.
    Task AwaitOperation(AsyncOperation<int> operation) {
        int value = co_await operation;
        steps = value;
    }
    // Takes a pointer so that each check reads the caller's current value; the flag must outlive
    // the wait.
    Task Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        resumedAt.push_back(Time::frameCount());
    }
};

class CoroutineTest : public EngineTest {};

TEST_F(CoroutineTest, WaitsResumeOnTheFirstFrameAtOrPastTheirTime) {
    struct Case {
        float seconds;
        std::uint64_t frame; // 1/30 s frames, counted from 1.
    };
    // A wait is rounded up to whole frames: 0.05 s is 1.5 frames and resumes on the second. Zero
    // seconds still costs one frame.
    const Case CASES[] = {{1.0f, 30}, {0.1f, 3}, {0.05f, 2}, {0.0f, 1}};
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.seconds);
        Runner& runner = AddObjectWith<Runner>("runner");
        // Earlier cases have already moved the frame count on, so the result is measured from
        // here.
        std::uint64_t startFrame = engine().FrameCount();
        runner.StartCoroutine(runner.WaitSeconds(c.seconds));
        StepFor(std::chrono::seconds(2));
        ASSERT_EQ(runner.resumedAt.size(), 1u);
        EXPECT_EQ(runner.resumedAt[0] - startFrame, c.frame);
        Object::Destroy(runner.gameObject());
        Step();
    }
}

TEST_F(CoroutineTest, ThirtyFramesOfAThirtiethMakeExactlyOneSecond) {
    Step(30);
    // The tick count is compared exactly, so no rounding loss may build up over the thirty frames;
    // the float time below gets a small tolerance.
    EXPECT_EQ(engine().GameTicks(), Engine::TICKS_PER_SECOND);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
}

TEST_F(CoroutineTest, ATaskWhoseOwnerIsDestroyedNeverResumes) {
    Runner& runner = AddObjectWith<Runner>("runner");
    runner.StartCoroutine(runner.CountFrames(10));
    Step(2);
    Ref<Runner> alive(&runner);
    // Copied now because runner is a dangling reference once the object has been destroyed.
    int stepsSoFar = runner.steps;
    Object::Destroy(runner.gameObject());
    Step(20);
    EXPECT_FALSE(alive);
    EXPECT_EQ(engine().Coroutines().RunningCount(), 0u);
    EXPECT_LE(stepsSoFar, 2);
}

TEST_F(CoroutineTest, DeactivatingTheOwnerStopsItsTasks) {
    Runner& runner = AddObjectWith<Runner>("runner");
    runner.StartCoroutine(runner.CountFrames(10));
    Step(2);
    runner.gameObject().SetActive(false);
    // The owner is only inactive, so its counter can still be read after the next frames.
    int stepsSoFar = runner.steps;
    Step(5);
    EXPECT_EQ(runner.steps, stepsSoFar);
}

TEST_F(CoroutineTest, ChildTasksRunInsideTheParent) {
    Runner& runner = AddObjectWith<Runner>("runner");
    runner.StartCoroutine(runner.Parent());
    Step(3);
    EXPECT_EQ(runner.steps, 2);
    ASSERT_EQ(runner.resumedAt.size(), 1u);
    // The first child ends on frame 1 and the second on frame 2; the parent goes on within that
    // same frame, without waiting for a third.
    EXPECT_EQ(runner.resumedAt[0], 2u);
}

TEST_F(CoroutineTest, AwaitedOperationsAndConditionsResumeWhenTheyHold) {
    Runner& runner = AddObjectWith<Runner>("runner");
    AsyncOperation<int> operation;
    // The task gets its own copy of the operation, yet completing the local one below resumes it,
    // so copies share one state.
    runner.StartCoroutine(runner.AwaitOperation(operation));
    bool flag = false;
    runner.StartCoroutine(runner.Until(&flag));
    // Neither the result nor the flag is there yet, so three frames must pass without any
    // progress.
    Step(3);
    EXPECT_EQ(runner.steps, 0);
    EXPECT_TRUE(runner.resumedAt.empty());
    operation.Complete(42);
    flag = true;
    Step();
    EXPECT_EQ(runner.steps, 42);
    EXPECT_EQ(runner.resumedAt.size(), 1u);
}

class Thrower : public Component {
public:
    Task Fail() {
        // The wait makes the exception escape during a later Step, inside the engine's own loop.
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};

TEST_F(CoroutineTest, AnEscapingExceptionEndsTheTaskAndIsReported) {
    Thrower& thrower = AddObjectWith<Thrower>("thrower");
    std::vector<std::string> reports;
    Subscription watch = engine().OnTaskException.Subscribe(
        [&](const std::string& path, const std::string& text) { reports.push_back(path + ":" + text); });
    thrower.StartCoroutine(thrower.Fail());
    // The fixture's own watcher would fail this test; swap it for ours for the raise.
    engine().OnTaskException.Clear();
    // Clear dropped the earlier subscription as well, so exactly one listener is left and the
    // exception is reported once, as the object's path and the message.
    watch = engine().OnTaskException.Subscribe(
        [&](const std::string& path, const std::string& text) { reports.push_back(path + ":" + text); });
    Step(2);
    EXPECT_EQ(reports, (std::vector<std::string>{"thrower:boom"}));
    EXPECT_EQ(engine().Coroutines().RunningCount(), 0u);
}

} // namespace
