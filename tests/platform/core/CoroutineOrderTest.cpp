/*
 * Starts coroutines on Sleeper components and checks in which order their waits resume and what
 * remains once tasks are stopped or their owners destroyed. Finished waits append a label to a
 * shared list that the fixture clears before each test. The counts of running tasks and pending
 * waits come from the engine's coroutine scheduler.
 */
#include <string>
#include <vector>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace {

std::vector<std::string> resumed;

class Sleeper : public Component {
public:
    Task Seconds(std::string label, float seconds) {
        co_await WaitForSeconds(seconds);
        resumed.push_back(label);
    }
    Task Frame(std::string label) {
        co_await NextFrame();
        resumed.push_back(label);
    }
    Task Until(std::string label) {
        // The condition already holds, so the task resumes at the first check, one frame later.
        co_await WaitUntil([] { return true; });
        resumed.push_back(label);
    }
    Task Realtime(std::string label, float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        resumed.push_back(label);
    }
    // Has no end of its own: the task lasts until it is stopped or its owner destroyed. The 100
    // seconds are far longer than these tests step.
    Task Forever() {
        for (;;)
            co_await WaitForSeconds(100.0f);
    }
};

class CoroutineOrderTest : public EngineTest {
protected:
    CoroutineOrderTest() { resumed.clear(); }
};

TEST_F(CoroutineOrderTest, WaitsDueInTheSameFrameResumeInTheOrderTheyWereMade) {
    Sleeper& sleeper = AddObjectWith<Sleeper>("sleeper");
    // A frame lasts 1/30 s, about 0.033 s, so 0.05 s falls due on the second frame and this task
    // resumes last though it was started first.
    sleeper.StartCoroutine(sleeper.Seconds("later timer", 0.05f));
    sleeper.StartCoroutine(sleeper.Frame("frame"));
    sleeper.StartCoroutine(sleeper.Seconds("timer", 0.0f));
    sleeper.StartCoroutine(sleeper.Until("condition"));
    sleeper.StartCoroutine(sleeper.Realtime("realtime", 0.0f));
    sleeper.StartCoroutine(sleeper.Seconds("earlier timer", 0.01f));
    Step();
    EXPECT_EQ(resumed, (std::vector<std::string>{"frame", "timer", "condition", "realtime", "earlier timer"}));
    Step();
    EXPECT_EQ(resumed.back(), "later timer");
}

TEST_F(CoroutineOrderTest, TimersStoppedWhileWaitingNeverResumeAndTheOthersStillDo) {
    Sleeper& kept = AddObjectWith<Sleeper>("kept");
    Sleeper& stopped = AddObjectWith<Sleeper>("stopped");
    Sleeper& destroyed = AddObjectWith<Sleeper>("destroyed");
    for (int i = 0; i < 10; ++i) {
        const std::string number = std::to_string(i);
        // The waits run from 0.0 to 0.9 s. Only number 0 of each sleeper is due in the first Step;
        // number 1, at 0.1 s, needs three frames.
        kept.StartCoroutine(kept.Seconds("kept" + number, 0.1f * static_cast<float>(i)));
        stopped.StartCoroutine(stopped.Seconds("stopped" + number, 0.1f * static_cast<float>(i)));
        destroyed.StartCoroutine(destroyed.Seconds("destroyed" + number, 0.1f * static_cast<float>(i)));
    }
    Step();
    stopped.StopAllCoroutines();
    // Destruction takes effect at the end of the next frame, still before the 0.1 s waits fall
    // due.
    Object::Destroy(destroyed.gameObject());
    StepFor(std::chrono::seconds(2));
    std::vector<std::string> expected;
    expected.push_back("kept0");
    expected.push_back("stopped0");
    expected.push_back("destroyed0");
    for (int i = 1; i < 10; ++i)
        expected.push_back("kept" + std::to_string(i));
    EXPECT_EQ(resumed, expected);
    EXPECT_EQ(engine().Coroutines().RunningCount(), 0u);
}

TEST_F(CoroutineOrderTest, WaitsOfStoppedTasksDoNotPileUp) {
    Sleeper& sleeper = AddObjectWith<Sleeper>("sleeper");
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i)
            sleeper.StartCoroutine(sleeper.Forever());
        Step();
        sleeper.StopAllCoroutines();
    }
    Step();
    EXPECT_EQ(engine().Coroutines().RunningCount(), 0u);
    // The bound of 200 is four rounds of 50: stopped waits may linger for a while but must not add
    // up to 1000.
    EXPECT_LE(engine().Coroutines().WaitingCount(), 200u) << "a thousand waits were made and stopped";
}

TEST_F(CoroutineOrderTest, TasksOfDestroyedOwnersLeaveTheRunningList) {
    Sleeper& kept = AddObjectWith<Sleeper>("kept");
    kept.StartCoroutine(kept.Forever());
    for (int i = 0; i < 5; ++i) {
        Sleeper& sleeper = AddObjectWith<Sleeper>("sleeper");
        sleeper.StartCoroutine(sleeper.Forever());
    }
    Step();
    EXPECT_EQ(engine().Coroutines().RunningCount(), 6u);
    // The object named kept is not matched, so one of the six tasks goes on running.
    for (GameObject* sleeper : GameObject::FindAll("sleeper"))
        Object::Destroy(*sleeper);
    Step();
    EXPECT_EQ(engine().Coroutines().RunningCount(), 1u);
}

} // namespace
