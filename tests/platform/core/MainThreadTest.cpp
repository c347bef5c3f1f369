#include "platform/core/MainThread.h"

#include <thread>
#include <vector>

#include "support/EngineTest.h"

namespace {

class Probe : public Component {
public:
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
    worker.join();
    EXPECT_TRUE(posted.empty());
    Step();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_TRUE(wasOnMainThread);
    EXPECT_EQ(posted[0], 2u);
    EXPECT_EQ(posted[1], 1u) << "posted work runs before the frame's updates";
}

} // namespace
