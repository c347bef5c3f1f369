#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "Figures.h"
#include "base/HomeTask.h"
#include "base/MessageManager.h"
#include "base/RestartNotice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/store/DataFolder.h"
#include "platform/store/Settings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "screens/home/HomeUI.h"
#include "server/AccountManager.h"
#include "server/DataHandler.h"
#include "shell/Startup.h"
#include "sim/SimulatedAndroid.h"
#include "support/Standin.h"
#include "transport/HttpUtility.h"
#include "ui/UIScripts.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double FRAME_SECONDS = 1.0 / 30;

// Fills the data hub from the stand-in's fixture rider over loopback HTTP; false when it never answered.
bool LoadTheHub(Engine& engine) {
    bool isLoaded = false;
    // Both callbacks set the flag, so it means answered, not succeeded; the statistics check at
    // the end tells the two apart.
    DataHandler::Instance()->LoadData([&] { isLoaded = true; }, [&](const std::string&) { isLoaded = true; });
    // The limit is 30 seconds of real time, not a number of frames, because replies over a socket
    // do not arrive faster when more frames are stepped.
    const auto due = Clock::now() + std::chrono::seconds(30);
    while (!isLoaded && Clock::now() < due)
        engine.Step(FRAME_SECONDS);
    return isLoaded && DataHandler::Instance()->UserStatistics() != nullptr;
}

// Making the home screen from its template with the hub's weekly totals, dots, plan panel and
// badge, through its first frame (creation and first showing), then destroying it again.
void OpenTheHomeScreenWithItsData(benchmark::State& state) {
    // The process id in the name keeps benchmarks running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("home_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    DataFolder::Set(folder);
    Settings::Reload();
    {
        // The inner scope destroys the server, the simulated platform and the engine, in that
        // order, before their folder is removed.
        Engine engine;
        sim::SimulatedAndroid android;
        Standin server{{.dataRoutes = Standin::ShippedFixtures("data"),
                        .courseRoutes = Standin::ShippedFixtures("data"),
                        .careerRoutes = Standin::ShippedFixtures("career"),
                        .friendRoutes = Standin::ShippedFixtures("data")}};
        HttpUtility::Initialize().Select(server->GameApiUrl(), server->AccountApiUrl());
        MessageManager::Initialize();
        HomeTask::Initialize();
        RoleInfo role;
        role.userId = 10001;
        role.token = "standin-game-token-10001";
        role.userName = "骑手小王子很帅啊";
        // The signed-in role is in place before the hub is created and asks for data.
        AccountManager::Initialize().current = role;
        DataHandler::Initialize();
        Startup::RegisterScripts();
        UIScripts::Register(); // the screen root registers these in a run
        Result<std::string> text =
            Files::ReadText(fs::path(CYCLEGAME_SOURCE_ASSETS_DIR) / "Prefabs/LobbyUI/HomeUI.prefab");
        Result<std::shared_ptr<const ViewTemplate>> view =
            text ? ViewTemplate::Parse(*text, "LobbyUI/HomeUI")
                 : Result<std::shared_ptr<const ViewTemplate>>(text.error());
        // The hub is not loaded when the template failed. Failure takes a branch instead of
        // returning, so the teardown below still runs.
        if (!view || !LoadTheHub(engine)) {
            state.SkipWithError("no template or no hub data");
        } else {
            Screen::SetSize(1920, 1080);
            GameObject& canvas = GameObject::Create("Canvas");
            RectTransform::Of(canvas);
            canvas.AddComponent<Canvas>();
            canvas.AddComponent<CanvasScaler>();
            std::vector<double> runs;
            for (auto _ : state) {
                // The timed span covers creation and one frame; the check of the result, the
                // removal and the frame after it come later and are not counted.
                const auto start = Clock::now();
                Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &canvas);
                engine.Step(FRAME_SECONDS);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                state.SetIterationTime(seconds);
                runs.push_back(seconds * 1000);
                if (!made || !(*made)->GetComponent<HomeUI>()) {
                    state.SkipWithError("the home screen was not made");
                    // Leaves the loop, as the library requires after an error, but not the
                    // function, which still has to clean up.
                    break;
                }
                Object::Destroy(**made);
                engine.Step(FRAME_SECONDS);
            }
            // Median must not be given an empty list, since it would index before the first
            // element. With runs of 12, 13 and 40 ms it records 13, so one slow opening does not
            // shift the figure as it would a mean.
            if (!runs.empty())
                Figures::Record("home_open_with_data", Figures::Median(runs), "ms");
            state.SetLabel("home template, hub filled from the stand-in, first frame");
        }
        RestartNotice().Raise();
        engine.Step(FRAME_SECONDS);
    }
    // With an error code, remove_all reports a failed deletion there instead of throwing.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}
BENCHMARK(OpenTheHomeScreenWithItsData)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
