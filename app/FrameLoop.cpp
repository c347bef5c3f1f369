#include "FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "base/Branch.h"
#include "base/VersionInfo.h"
#include "platform/android/DeviceInfo.h"
#include "platform/android/Manifest.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/net/WebTransfers.h"
#include "shell/LaunchOptions.h"
#include "shell/RiderTaps.h"
#include "shell/Startup.h"
#include "sim/SimulatedAndroid.h"
#include "ui/ScreenSnapshot.h"

int FrameLoop::Run() {
    Branch::Select(options.edition == "zumiro" ? Branch::ZUMIRO : Branch::WEXO);
    LaunchOptions::Current().versionServer = options.versionServer;
    LaunchOptions::Current().isDebug = options.isDebug;
    LaunchOptions::Current().isRoomRealTime = true;
    // Only this run's: a later one in the same process (a test's) decides again.
    struct RoomTimeReset {
        ~RoomTimeReset() { LaunchOptions::Current().isRoomRealTime = false; }
    } roomTimeReset;
    VersionInfo::SetDebugStart(options.isDebug);
    // Rider files script the rider's legs, devices and taps after the first screen, never taps on
    // start-up's dialogs: nobody answers those, so a run that reaches one ends there.
    LaunchOptions::Current().quitWhenStartupStops = true;
    LaunchOptions::Current().quitAfterStartup = options.isExitAfterHome;
    LaunchOptions::Current().serverBound =
        std::chrono::milliseconds(static_cast<std::int64_t>(options.serverBoundSeconds * 1000));
    if (!options.manifestFile.empty()) {
        // A damaged file leaves every entry at its default, which the reader logs, and the run goes on.
        (void)android::Manifest::Load(options.manifestFile);
    }
    if (options.freeSpaceMb >= 0)
        android::DeviceInfo::SetFreeStorageOverride(static_cast<std::uint64_t>(options.freeSpaceMb * 1024 * 1024));
    android::DeviceInfo::SetReachability(
        options.network == "mobile" ? android::NetworkReachability::ReachableViaCarrierDataNetwork
        : options.network == "none" ? android::NetworkReachability::NotReachable
                                    : android::NetworkReachability::ReachableViaLocalAreaNetwork);
    sim::RiderScript script;
    LaunchOptions::Current().taps.clear(); // a run in the same process reads its own file
    LaunchOptions::Current().startTaps.clear();
    if (!options.riderFile.empty()) {
        Result<sim::RiderScript> loaded = sim::RiderScript::Load(options.riderFile);
        if (!loaded) {
            std::fprintf(stderr, "cyclegame: %s\n", loaded.error().message.c_str());
            return 2;
        }
        script = std::move(*loaded);
        Result<std::vector<RiderTap>> taps = RiderTaps::Load(options.riderFile);
        if (!taps) {
            std::fprintf(stderr, "cyclegame: %s\n", taps.error().message.c_str());
            return 2;
        }
        LaunchOptions::Current().taps = std::move(*taps);
        Result<std::vector<RiderTap>> startTaps = RiderTaps::Load(options.riderFile, "startTaps");
        if (!startTaps) {
            std::fprintf(stderr, "cyclegame: %s\n", startTaps.error().message.c_str());
            return 2;
        }
        LaunchOptions::Current().startTaps = std::move(*startTaps);
    }

    Engine engine;
    sim::SimulatedAndroid android(std::move(script));
    // The scenes end before the simulated side, so that the screens' and services' last calls
    // still find its classes.
    struct SceneTeardown {
        Engine& engine;
        ~SceneTeardown() { engine.Scenes().Shutdown(); }
    } teardown{engine};
    if (!options.snapshotDir.empty()) {
        if (Result<void> enabled = ScreenSnapshot::Enable(options.snapshotDir); !enabled) {
            std::fprintf(stderr, "cyclegame: %s\n", enabled.error().message.c_str());
            return 2;
        }
    }
    Startup::RegisterScenes();
    (void)engine.Scenes().LoadScene("Main", LoadSceneMode::Single);
    if (!LaunchOptions::Current().startTaps.empty()) {
        // Kept through the scene loads of start-up, for the screens that come before home.
        GameObject& rider = GameObject::Create("RiderStartTaps");
        rider.DontDestroyOnLoad();
        rider.AddComponent<RiderTaps>().Run(LaunchOptions::Current().startTaps, RiderTaps::AtEnd::GoOn);
    }

    // The bound is real time: with --fast, game time races ahead while servers answer in real time.
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(options.maxSeconds));
    auto next = started;
    while (!Application::IsQuitting()) {
        const double frameSeconds = 1.0 / Application::TargetFrameRate();
        engine.Step(frameSeconds);
        if (android.Host().IsQuitRequested())
            Application::Quit(); // The partner host app closes the application.
        if (std::chrono::steady_clock::now() >= deadline) {
            Trace::Linef("run ended after {} s", options.maxSeconds);
            ScreenSnapshot::Flush();
            return 3;
        }
        if (options.isFast) {
            // Game time races, but a wait on a server, a peer or a worker takes their real time.
            WebTransfers::Instance().WaitWhileWaitingOutside(std::chrono::milliseconds(FAST_IDLE_BOUND_MS));
        } else {
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(frameSeconds));
            std::this_thread::sleep_until(next);
        }
    }
    ScreenSnapshot::Flush();
    if (options.isExitAfterHome)
        Log::Info("cyclegame: {} frames", engine.FrameCount());
    return Application::ExitCode();
}
