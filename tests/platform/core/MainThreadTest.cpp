/*
 * Checks how other threads reach the main loop: posted work runs there at the start of a frame,
 * and posts or wakes end a sleep on the wake descriptor. It also checks that OutsideWait objects
 * count for as long as they exist.
 */
#include "platform/core/MainThread.h"

#include <chrono>
#include <thread>
#include <vector>

#include "support/EngineTest.h"

namespace {

class Probe : public Component {
public:
    // Must be set before the first Step, because Update writes through it unchecked.
    std::vector<std::uint64_t>* updates = nullptr;

protected:
    void Update() override { updates->push_back(Time::frameCount()); }
};

class MainThreadTest : public EngineTest {};

TEST_F(MainThreadTest, WorkPostedFromAnotherThreadRunsOnTheMainLoopAtTheStartOfTheNextFrame) {
    std::vector<std::uint64_t> updates;
    std::vector<std::uint64_t> posted;
    bool wasOnMainThread = false;
    Probe& probe = AddObjectWith<Probe>("probe");
    probe.updates = &updates;
    Step();

    std::thread worker([&] {
        MainThread::Post([&] {
            wasOnMainThread = MainThread::IsMainThread();
            posted.push_back(Time::frameCount());
            posted.push_back(updates.size());
        });
    });
    // Joining first makes sure the work is queued before the next Step; the empty list then shows
    // that Post did not run it on the worker.
    worker.join();
    EXPECT_TRUE(posted.empty());
    Step();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(wasOnMainThread);
    // The work runs in frame 2, when only the update of frame 1 has been recorded.
    EXPECT_EQ(posted[0], 2u);
    EXPECT_EQ(posted[1], 1u) << "posted work runs before the frame's updates";
}

// A loop asleep on the wake descriptor is woken by posted work and by a bare wake, long before
// its bound; the bound here only keeps a broken wake from hanging the suite.
TEST_F(MainThreadTest, PostedWorkAndAWakeEndASleepOnTheWakeDescriptor) {
    constexpr auto BOUND = std::chrono::seconds(30);
    struct Case {
        const char* what;
        void (*wake)();
    };
    const Case CASES[] = {
        {"posted work", [] { MainThread::Post([] {}); }},
        {"a bare wake", [] { MainThread::Wake(); }},
    };
    ASSERT_GE(MainThread::WakeDescriptor(), 0);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        Step(); // clears what an earlier case left
        std::thread worker(c.wake);
        const auto started = std::chrono::steady_clock::now();
        // The worker may finish before this sleep begins, so a wake that comes early has to be
        // remembered.
        MainThread::WaitForWake(BOUND);
        const auto slept = std::chrono::steady_clock::now() - started;
        worker.join();
        EXPECT_LT(slept, BOUND);
    }
}

TEST_F(MainThreadTest, OutsideWaitsCountWhileTheyAreHeld) {
    EXPECT_FALSE(MainThread::OutsideWait::IsAny());
    {
        // Two are held at once, and both end with this scope.
        MainThread::OutsideWait first;
        MainThread::OutsideWait second;
        EXPECT_TRUE(MainThread::OutsideWait::IsAny());
    }
    EXPECT_FALSE(MainThread::OutsideWait::IsAny());
}

} // namespace
