#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "AppOptions.h"
#include "FrameLoop.h"
#include "platform/core/Application.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/DataFolder.h"
#include "standin/SteadyClock.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "ui/ScreenSnapshot.h"

// The application's whole start-up in this process, as the command line starts it, with the
// sink of standard error at the level the command line leaves it.
class AppRunTest : public ::testing::Test {
protected:
    AppRunTest() : AppRunTest(false) {}
    // With the room service on a free port, advertised in the version records.
    explicit AppRunTest(bool withRooms) : server(Servers(withRooms)) {
        // The resource server keeps this version's bundles below "<version><edition>/AssetBundles/Android".
        std::filesystem::create_directories(resources.Path() / "3.2.2wexo" / "AssetBundles");
        std::filesystem::copy(CYCLEGAME_BUNDLE_DIR, resources.Path() / "3.2.2wexo" / "AssetBundles" / "Android",
                              std::filesystem::copy_options::recursive);
        // It also serves the course and coach videos below "video/", as the stand-in program does.
        std::filesystem::copy(Standin::ShippedFixtures("videos"), resources.Path(),
                              std::filesystem::copy_options::recursive);
    }

    // A run with --snapshot turns the snapshots on for the process; the next run decides again.
    ~AppRunTest() override { ScreenSnapshot::Disable(); }

    // Runs the application against the version server, with more flags, and answers its exit code.
    // Unless the flags bound the run themselves, it ends once the home screen is open.
    int Run(const std::string& versionServer, std::vector<std::string> flags = {}) {
        const std::string dataDir = (data.Path() / std::to_string(++runs)).string();
        std::vector<std::string> arguments = {"cyclegame", "--version-server", versionServer, "--data-dir", dataDir};
        if (isFast)
            arguments.push_back("--fast");
        if (std::find(flags.begin(), flags.end(), "--max-seconds") == flags.end())
            arguments.insert(arguments.end(), {"--exit-after-home", "--max-seconds", "120"});
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        AppOptions options;
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_FALSE(ParseCommandLine(arguments, options, out, err)) << err.str();
        shown = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000);
        Log::Configure(ParseLogLevel(options.logLevel), shown);
        DataFolder::Set(options.dataDir);
        DataFolder::SetAssets(CYCLEGAME_ASSETS_DIR);
        Application::Reset();
        traced.clear();
        Trace::SetSink([this](const std::string& line) { traced.push_back(line); });
        FrameLoop loop(options);
        const int exitCode = loop.Run();
        Trace::SetSink(nullptr);
        return exitCode;
    }

    bool IsTraced(const std::string& line) const {
        return std::find(traced.begin(), traced.end(), line) != traced.end();
    }

    std::vector<std::string> Shown() const { return shown->last_formatted(); }

    bool IsShown(const std::string& text) const {
        const std::vector<std::string> lines = Shown();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::string AllShown() const {
        std::string all;
        for (const std::string& line : Shown())
            all += line;
        return all;
    }

    TempDir resources;
    TempDir data;
    int runs = 0;
    std::vector<std::string> traced; // what the rider saw in the last run
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> shown;
    bool isFast = true; // runs with --fast
    standin::SteadyClock realTime; // a room's race runs on the servers' clock, as in the stand-in program
    Standin server;

private:
    Standin::Options Servers(bool withRooms) const {
        return {.fixturesDir = Standin::ShippedFixtures(),
                .resourcesDir = resources.Path(),
                .configRoutes = Standin::ShippedFixtures("config"),
                .dataRoutes = Standin::ShippedFixtures("data"),
                .careerRoutes = Standin::ShippedFixtures("career"),
                .equipmentRoutes = true,
                .loginRoutes = Standin::ShippedFixtures("login"),
                .makerRoutes = Standin::ShippedFixtures("maker"),
                .clock = withRooms ? &realTime : nullptr,
                .roomPort = 9,
                .rooms = withRooms,
                .teamRoomRoutes = withRooms ? Standin::ShippedFixtures("data") : std::filesystem::path()};
    }
};
