#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "shell/LaunchOptions.h"
#include "shell/Main.h"
#include "shell/Startup.h"
#include "standin/ConfigRoutes.h"
#include "standin/FaultInjector.h"
#include "standin/VersionStore.h"
#include "support/ScreenTest.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "support/UiHarness.h"
#include "ui/ConfirmUI.h"
#include "ui/PerspectiveCanvasScaler.h"

namespace {

// Start-up from the first task to the point where its server decides the road.
class StartupDriverTest : public ScreenTest {
protected:
    StartupDriverTest() {
        // The resource server keeps this version's bundles below "<version><edition>/AssetBundles/Android".
        std::filesystem::create_directories(resources.Path() / "3.2.2wexo" / "AssetBundles");
        std::filesystem::copy(CYCLEGAME_BUNDLE_DIR, resources.Path() / "3.2.2wexo" / "AssetBundles" / "Android",
                              std::filesystem::copy_options::recursive);
    }
    // The launch options outlive the test, so a version server left in them would steer the next
    // one.
    ~StartupDriverTest() override { LaunchOptions::Current() = LaunchOptions{}; }

    // The address is set before the component is added, so it is in place whenever the driver
    // reads it.
    void StartDriver(const std::string& versionServer) {
        LaunchOptions::Current().versionServer = versionServer;
        GameObject::Create("Main").AddComponent<Main>();
    }

    bool TracedContaining(const std::string& text) const {
        return std::any_of(TraceLines().begin(), TraceLines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    // Has to stay above server, whose options take this folder's path while the members are being
    // built.
    TempDir resources;
    Standin server{{.fixturesDir = Standin::ShippedFixtures(), .resourcesDir = resources.Path(), .roomPort = 9100}};
};

TEST_F(StartupDriverTest, AServerThatCannotBeUsedEndsStartUpInItsDialog) {
    struct Case {
        const char* what;
        bool isRetired;
        bool isUnreachable;
        const char* message;
    };
    const Case CASES[] = {
        {"version too old", true, false, "APP版本太低，请升级到最新版!"},
        {"version server unreachable", false, true, "网络异常，请检查您的网络连接情况。"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        if (c.isRetired) {
            // Without a server name the version is still known but has no server to go to, which
            // the selection reads as too old.
            ASSERT_TRUE(server->Versions().PutVersion({"Android", "3.2.2", std::nullopt}));
        }
        StartDriver(c.isUnreachable ? "http://127.0.0.1:1" : server->BaseUrl());
        ASSERT_TRUE(
            StepUntil([&] { return TracedContaining(std::string("dialog: ") + c.message); }, std::chrono::seconds(30)));
        EXPECT_TRUE(TracedContaining(std::string("start-up stopped: ") + c.message));
        // The bundle check must not begin after the dialog; otherwise start-up would go on behind
        // it.
        EXPECT_FALSE(TracedContaining("start-up task ViewReady"));
        EXPECT_NE(Screen("ConfirmUI"), nullptr);
        EXPECT_TRUE(CanTap("ConfirmUI", "panel/btn_right")) << "the dialog offers to quit";
        // Both cases share one fixture, so the driver and its dialog are removed here. The step
        // lets the destruction take effect, and the trace is cleared after it so that no line of
        // this case can satisfy a check in the next. Last, the version gets its server back, since
        // the second case must fail for its address alone.
        if (GameObject* driver = GameObject::Find("Main"))
            Object::Destroy(*driver);
        if (GameObject* dialog = Screen("ConfirmUI"))
            Object::Destroy(*dialog);
        Step();
        ClearTrace();
        ASSERT_TRUE(server->Versions().PutVersion({"Android", "3.2.2", std::string("Standin UAT")}));
    }
}

TEST_F(StartupDriverTest, ASelectedServerLeadsOnToTheBundleCheckOneTaskAFrame) {
    StartDriver(server->BaseUrl());
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("start-up task ViewReady"); }, std::chrono::seconds(30)));
    std::vector<std::string> tasks;
    // Comparing rfind at position 0 with 0 tests for a prefix. The prefix has 14 characters, so
    // "start-up task LoadServer" leaves "LoadServer".
    for (const std::string& line : TraceLines())
        if (line.rfind("start-up task ", 0) == 0)
            tasks.push_back(line.substr(14));
    EXPECT_EQ(tasks, (std::vector<std::string>{"UserGrant", "LoadServer", "SelectGame", "StartGame", "ViewReady"}));
    EXPECT_TRUE(TracedContaining("server selected: Standin UAT"));
    EXPECT_NE(Screen("LoadUI"), nullptr);
}

TEST_F(StartupDriverTest, AFailedTableEndsInTheDataDialogWhoseRestartRunsStartUpAgain) {
    // The fixture's server has no configuration routes by itself. They are added first so that the
    // one table given a fault below is what fails.
    ASSERT_TRUE(standin::ConfigRoutes::Register(*server, std::filesystem::path(STANDIN_FIXTURES_DIR) / "config"));
    server->Faults().Set(standin::StandinServer::GamePath("/config/get/1"), standin::Fault::Status(500),
                         standin::FaultRepeat::Always());
    Startup::RegisterScenes();
    StartDriver(server->BaseUrl());
    const std::string message = "数据加载失败，请检查您的网络，并重启应用。";
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("dialog: " + message); }, std::chrono::seconds(60)));
    EXPECT_TRUE(TracedContaining("[重启]"));
    EXPECT_TRUE(TracedContaining("[退出]"));
    // The first run has traced the same task names, so the lines awaited after the tap count as a
    // second run only if the old ones are gone.
    ClearTrace();

    // The left button restarts and the right one quits.
    ASSERT_TRUE(Tap("ConfirmUI", "panel/btn_left"));
    ASSERT_TRUE(StepUntil([&] { return TracedContaining("start-up task LoadServer"); }, std::chrono::seconds(10)));
    EXPECT_TRUE(TracedContaining("restart"));
    EXPECT_TRUE(TracedContaining("start-up task UserGrant")) << "a fresh driver from the first task";
}

TEST_F(StartupDriverTest, TheFirstSceneGivesTheRootItsPerspectiveCanvasForTheHomeScreen) {
    Startup::RegisterScenes();
    (void)Engine::Current().Scenes().LoadScene("Main", LoadSceneMode::Additive);
    ASSERT_TRUE(StepUntil([&] { return GameObject::Find("Main") != nullptr; }, std::chrono::seconds(2)));
    Step(); // The driver starts and hands the canvas over.
    // A driver left alive would go on with its tasks and could open screens among those checked
    // below.
    Object::Destroy(*GameObject::Find("Main"));
    root().CloseAllViewExclude(""); // whatever its first task opened
    Step();
    ASSERT_TRUE(ScreenNames().empty());
    Canvas* canvas = root().perspectiveCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->gameObject().name(), Startup::PERSPECTIVE_CANVAS);

    GameObject* home = Open("LobbyUI", "HomeUI", 0);
    ASSERT_NE(home, nullptr);
    // A Ref can be asked later whether its object still exists, which a plain pointer to a
    // destroyed object could not answer.
    const Ref<GameObject> homeRef(home);
    EXPECT_EQ(home->parent(), &canvas->gameObject());
    ASSERT_NE(Open("LobbyUI", "ConfirmUI"), nullptr);
    ASSERT_NE(Open("LobbyUI", "LoadPanel", 0), nullptr);
    // Index 0 is the bottom of the stack, and the home screen is not in the stack.
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"LoadPanel", "ConfirmUI"}));

    // The second call spares LoadPanel and the third spares ConfirmUI, yet together the three must
    // empty the stack. The home screen is not in the stack, so it has to survive them all.
    root().CloseAllViewInclude<ConfirmUI>();
    root().CloseAllViewExclude("LoadPanel");
    root().CloseAllViewExclude<ConfirmUI>();
    Step();
    EXPECT_TRUE(ScreenNames().empty());
    EXPECT_TRUE(homeRef);
}

TEST_F(StartupDriverTest, ThePerspectiveCanvasFitsTheDisplayAndTheHomeEntriesStayWithinReach) {
    struct Case {
        int width, height;
    };
    // Every entry this edition shows at first (the Bluetooth button is the maker's edition's).
    const std::vector<std::string> ENTRIES = {
        "top/userinfo",         "top/quit",          "rightUI/craateCoursebtn", "bottomUI/course",
        "bottomUI/competition", "bottomUI/training", "bottomUI/equip",          "bottomUI/career",
        "bottomUI/ranking",     "bottomUI/friends",  "bottomUI/setting"};
    Startup::RegisterScenes();
    for (const Case c : {Case{1920, 1080}, Case{1024, 768}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Set before the scene loads, so that the canvas is fitted to this size from the start.
        Screen::SetSize(c.width, c.height);
        (void)Engine::Current().Scenes().LoadScene("Main", LoadSceneMode::Additive);
        ASSERT_TRUE(StepUntil([&] { return GameObject::Find("Main") != nullptr; }, std::chrono::seconds(2)));
        Step();
        Object::Destroy(*GameObject::Find("Main"));
        root().CloseAllViewExclude("");
        Step();
        Canvas* canvas = root().perspectiveCanvas();
        ASSERT_NE(canvas, nullptr);
        const PerspectiveCanvasScaler* scaler = canvas->gameObject().GetComponent<PerspectiveCanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_EQ(scaler->width(), c.width);
        EXPECT_EQ(scaler->height(), c.height);
        const RectTransform& rect = RectTransform::Of(canvas->gameObject());
        EXPECT_NEAR(rect.rect().height, PerspectiveCanvasScaler::CANVAS_HEIGHT, 0.01f);
        // The canvas keeps its height of 1440 units and takes its width from the display's shape.
        // At 1920x1080 that is 1920 * 1440 / 1080 = 2560 units at a scale of 0.75, which gives
        // 1920 pixels again; at 1024x768 it is about 1365.3 units at a scale of about 0.533.
        EXPECT_NEAR(rect.rect().width, c.width * 1440.0f / c.height, 0.01f);
        EXPECT_NEAR(canvas->gameObject().transform.localScale.x, c.height / 1440.0f, 1e-6f);

        GameObject* home = Open("LobbyUI", "HomeUI", 0);
        ASSERT_NE(home, nullptr);
        Step();
        for (const std::string& entry : ENTRIES) {
            EXPECT_TRUE(UiHarness::CanTap(*home, entry));
            const Rect shown = UiHarness::ScreenRectOf(*home, entry);
            // Half a pixel of tolerance on each side takes up rounding in the projection to the
            // screen; an entry further out than that is partly beyond the display.
            EXPECT_GE(shown.x, -0.5f) << entry;
            EXPECT_LE(shown.xMax(), c.width + 0.5f) << entry;
            EXPECT_GE(shown.y, -0.5f) << entry;
            EXPECT_LE(shown.yMax(), c.height + 0.5f) << entry;
        }
        Object::Destroy(*home);
        Object::Destroy(canvas->gameObject()); // the next case's scene brings its own
        Step();
    }
}

} // namespace
