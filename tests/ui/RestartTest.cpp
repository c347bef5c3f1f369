/*
 * Drives UIViewRoot::Restart through its two modes and compares the scenes left loaded afterwards.
 * The fixture registers empty builders for three scenes, counts how often Main is built, and has
 * Main and Home loaded before each test body. A restart spans several frames, so the tests step
 * the engine until the completion callback sets a flag, and only then look at scenes and cameras.
 */
#include <chrono>

#include "TestScreens.h"
#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "platform/ui/Camera.h"

namespace {

using namespace std::chrono_literals;

class RestartTest : public UiScreenTest {
protected:
    RestartTest() {
        SceneManager& scenes = engine().Scenes();
        scenes.RegisterBuilder("Main", [this](Scene&) { ++mainBuilds; });
        scenes.RegisterBuilder("Restart", [](Scene&) {});
        scenes.RegisterBuilder("Home", [](Scene&) {});
        // Additive loading keeps both scenes side by side, which gives a restart more than one
        // scene to deal with.
        for (const char* name : {"Main", "Home"})
            scenes.LoadScene(name, LoadSceneMode::Additive);
        Step();
    }
    std::vector<std::string> SceneNames() {
        std::vector<std::string> names;
        for (Scene* scene : engine().Scenes().LoadedScenes())
            names.push_back(scene->name());
        return names;
    }
    int mainBuilds = 0;
};

TEST_F(RestartTest, ARestartRaisesTheNoticeOnceUnloadsEveryOtherSceneAndReloadsMain) {
    ASSERT_TRUE(Open("TestUI", "ScreenA"));
    int notices = 0;
    // The subscription object stays in scope for the whole test, so the listener count of zero
    // below comes from the restart and not from this handle ending.
    Subscription watch = RestartNotice().Subscribe([&] { ++notices; });
    bool isDone = false;
    UIViewRoot::Restart(true, [&] { isDone = true; });
    // No frame has been stepped yet: the notice must go out inside the Restart call itself.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(RestartNotice().ListenerCount(), 0u);
    ASSERT_TRUE(StepUntil([&] { return isDone; }, 2s));
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Main"});
    // One build comes from the fixture and the second from the reload.
    EXPECT_EQ(mainBuilds, 2);
    EXPECT_TRUE(Traced("restart"));
    EXPECT_TRUE(Traced("screen closed: ScreenA"));
}

TEST_F(RestartTest, WithoutReloadOnlyTheRestartSceneStaysWithItsWhiteCamera) {
    bool isDone = false;
    UIViewRoot::Restart(false, [&] { isDone = true; });
    ASSERT_TRUE(StepUntil([&] { return isDone; }, 2s));
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Restart"});
    GameObject* eye = GameObject::Find("Camera");
    ASSERT_NE(eye, nullptr);
    EXPECT_TRUE(eye->CompareTag("MainCamera"));
    EXPECT_EQ(eye->GetComponent<Camera>()->backgroundColor, Color::White());
    // Still the fixture's single build, since Main was unloaded and not loaded again.
    EXPECT_EQ(mainBuilds, 1);
}

TEST_F(RestartTest, AWaitingRestartSceneIsUsedAgain) {
    // Loads the Restart scene beforehand, so the restart finds one already there. The end state
    // must match an ordinary reload, with neither that scene nor its camera left over.
    engine().Scenes().LoadScene("Restart", LoadSceneMode::Additive);
    Step();
    bool isDone = false;
    UIViewRoot::Restart(true, [&] { isDone = true; });
    ASSERT_TRUE(StepUntil([&] { return isDone; }, 2s));
    EXPECT_EQ(SceneNames(), std::vector<std::string>{"Main"});
    EXPECT_EQ(GameObject::Find("Camera"), nullptr);
}

} // namespace
