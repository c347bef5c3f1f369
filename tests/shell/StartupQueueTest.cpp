/*
 * Checks the driver's task queue: it handles one task a frame, in order, and refuses a task that
 * is already waiting. Loading the scene creates the driver, which queues its own first task and
 * traces a line for each task it handles; the test compares those lines with the queue after each
 * step.
 */
#include <vector>

#include "base/RestartNotice.h"
#include "platform/core/Application.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

class StartupQueueTest : public EngineTest {
protected:
    StartupQueueTest() {
        DataFolder::Set(folder.Path());
        Application::Reset();
        Trace::SetSink([this](const std::string& line) { lines.push_back(line); });
        Startup::RegisterScenes();
    }
    // The sink captures this test object, so it is removed before anything else here can trace and
    // before lines is destroyed.
    ~StartupQueueTest() override {
        Trace::SetSink(nullptr);
        RestartNotice().Raise();
        Application::Reset();
    }

    TempDir folder;
    std::vector<std::string> lines;
};

std::vector<std::string> TaskLines(const std::vector<std::string>& lines) {
    std::vector<std::string> tasks;
    for (const std::string& line : lines)
        if (line.rfind("start-up task ", 0) == 0)
            tasks.push_back(line.substr(14));
    return tasks;
}

TEST_F(StartupQueueTest, RunsOneTaskAFrameInQueueOrder) {
    (void)engine().Scenes().LoadScene("Main", LoadSceneMode::Single);
    Step(); // Loads the scene; the driver queues UserGrant when it starts and handles it.
    EXPECT_EQ(TaskLines(lines), (std::vector<std::string>{"UserGrant"}));
    EXPECT_TRUE(Application::IsScreenKeptAwake()) << "set when the driver starts";
    Main* driver = GameObject::Find("Main")->GetComponent<Main>();
    ASSERT_NE(driver, nullptr);
    // Handling UserGrant has queued its successor but not run it, so exactly that one waits for
    // the next frame.
    ASSERT_EQ(driver->Tasks(), (std::vector<Main::MainTask>{Main::MainTask::LoadServer}));

    driver->AddTask(Main::MainTask::QuitGame);
    driver->AddTask(Main::MainTask::QuitGame);
    EXPECT_EQ(driver->Tasks().size(), 2u) << "a queued task is not queued twice";

    Step();
    // QuitGame was waiting as well, yet only the older LoadServer may run in this frame.
    EXPECT_EQ(TaskLines(lines), (std::vector<std::string>{"UserGrant", "LoadServer"})) << "one task a frame";
}

} // namespace
