#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "bundler/Bundler.h"
#include "platform/codec/Md5.h"
#include "shell/AppRun.h"
#include "standin/FaultInjector.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using standin::Fault;
using standin::FaultRepeat;

// Real seconds: the application's own bound on a run, and this test's bound on the process. The
// sign-in's fetches run one after another, and each faulty one may use its three attempts of the
// two-second bound and their gaps (9 s), so a run whose chain holds several takes well over 40 s.
constexpr int RUN_SECONDS = 120;
// Ten seconds beyond the application's own bound, so that a run which reaches that bound can still
// end by itself and report.
constexpr std::chrono::seconds PROCESS_BOUND{RUN_SECONDS + 10};

// The built application against the stand-in servers in this process, every route served, as
// scripts/run starts it: each run ends at the first screen, in a dialog nobody can tap, or at
// its bound (which these runs must never reach).
class StartupRunEndTest : public ::testing::Test {
protected:
    StartupRunEndTest() {
        fs::create_directories(RemoteFolder().parent_path());
        fs::copy(CYCLEGAME_BUNDLE_DIR, RemoteFolder(), fs::copy_options::recursive);
    }

    // Every route served, the resources from that folder.
    static Standin::Options AllRoutes(const fs::path& resourcesDir) {
        return {.fixturesDir = Standin::ShippedFixtures(),
                .resourcesDir = resourcesDir,
                .configRoutes = Standin::ShippedFixtures("config"),
                .dataRoutes = Standin::ShippedFixtures("data"),
                .loginRoutes = Standin::ShippedFixtures("login"),
                .roomPort = 9};
    }

    fs::path RemoteFolder() const { return resources.Path() / "3.2.2wexo" / "AssetBundles" / "Android"; }

    // Every run started here uses the same data folder, so a test that wants a first start has to
    // remove "app" before the next call. Without the version server flag the application has to
    // find its server by other means, unless the caller passes an address of its own in the
    // arguments.
    AppRun Start(std::vector<std::string> arguments, bool withVersionServer = true) const {
        std::vector<std::string> all = {"--data-dir", (data.Path() / "app").string(), "--max-seconds",
                                        std::to_string(RUN_SECONDS), "--exit-after-home"};
        if (withVersionServer)
            all.insert(all.end(), {"--version-server", server->BaseUrl()});
        all.insert(all.end(), arguments.begin(), arguments.end());
        return AppRun::Run(all, PROCESS_BOUND);
    }
    // Returns the full path, ready to be used as the value of a flag.
    std::string Write(const std::string& name, const std::string& content) const {
        data.Write(name, content);
        return (data.Path() / name).string();
    }
    // A copy of the assets folder whose server list names this test's stand-in.
    fs::path AssetsWithServerList() const {
        const fs::path copy = data.Path() / "assets";
        fs::copy(CYCLEGAME_SOURCE_ASSETS_DIR, copy, fs::copy_options::recursive);
        // The outer braces make a list of one element and the inner pairs make that element an
        // object. Its name contains "UAT", which is what a debug start looks for.
        const nlohmann::json list = nlohmann::json::array({{
            {"name", "Test UAT"},
            {"udp_addr", "127.0.0.1"},
            {"udp_port", 9},
            {"server_api", server->GameApiUrl()},
            {"zumiro_api", server->AccountApiUrl()},
            {"resource_root", server->ResourceRoot()},
            {"resource_branch", "3.2.2wexo"},
        }});
        std::ofstream(copy / "server", std::ios::trunc) << list.dump();
        return copy;
    }
    // LineWith gives an index, and one that is not below lines.size() means that no such line
    // exists, so presence is checked before order. An empty message accepts a dialog with whatever
    // text.
    static void ExpectEndsInDialog(const AppRun& run, const std::string& message) {
        EXPECT_EQ(run.exitCode, 2) << run.Text();
        const std::size_t stopped = run.LineWith("start-up stopped: ");
        const std::size_t dialog = run.LineWith("dialog: " + message);
        ASSERT_LT(dialog, run.lines.size()) << run.Text();
        EXPECT_LT(stopped, run.lines.size()) << run.Text();
        EXPECT_LE(stopped, dialog) << "the reason, then the dialog";
    }
    // Start-up may finish on another screen than the home screen, so the caller can name the one
    // it expects.
    static void ExpectEndsAtHome(const AppRun& run, const std::string& screen = "HomeUI") {
        EXPECT_EQ(run.exitCode, 0) << run.Text();
        EXPECT_TRUE(run.Traced("start-up finished: " + screen)) << run.Text();
    }

    TempDir data;
    TempDir resources;
    // Declared after resources, because its options take that folder's path.
    Standin server{AllRoutes(resources.Path())};
};

// The baseline: if this run fails, the faults of the other tests prove nothing.
TEST_F(StartupRunEndTest, AnUndamagedRunOpensTheHomeScreen) { ExpectEndsAtHome(Start({})); }

TEST_F(StartupRunEndTest, TheRunTracesTheRoomConnectionThatHomeStarts) {
    Standin::Options withRooms = AllRoutes(resources.Path());
    withRooms.rooms = true;
    const Standin rooms{withRooms};
    // The address of the server with rooms is passed by hand, and false keeps Start from adding
    // the fixture's server, which has no rooms.
    const AppRun run = Start({"--version-server", rooms->BaseUrl()}, false);
    ExpectEndsAtHome(run);
    const std::string connected = "room connected 127.0.0.1:" + std::to_string(rooms.RoomPort());
    EXPECT_TRUE(run.Traced(connected)) << run.Text();
    // The connection is made by the home screen, so its line has to come after the one that ends
    // start-up.
    EXPECT_GT(run.LineWith(connected), run.LineWith("start-up finished: HomeUI"));
}

TEST_F(StartupRunEndTest, ADamagedManifestIsReadAsDefaultsAndTheRunGoesOn) {
    // A text that breaks off, valid JSON that is no object, and an empty file: each must count as
    // a manifest without settings.
    const char* const DAMAGED[] = {"{\"isDebug\": tru", "[1, 2]", ""};
    for (const char* text : DAMAGED) {
        SCOPED_TRACE(text);
        fs::remove_all(data.Path() / "app");
        ExpectEndsAtHome(Start({"--manifest", Write("manifest.json", text)}));
    }
}

TEST_F(StartupRunEndTest, WithoutAVersionServerThePartnerHostsDebugFlagIsAsked) {
    // Both runs get the same list and no version server. Only the first has a host that reports
    // debug, so it takes "Test UAT"; the second has no server to ask and ends in the network
    // dialog.
    const std::string assets = AssetsWithServerList().string();
    const AppRun debug = Start(
        {"--assets-dir", assets, "--rider", Write("debug-host.json", R"({"world": {"host": {"isDebug": true}}})")},
        false);
    EXPECT_TRUE(debug.Traced("server selected: Test UAT")) << debug.Text();
    ExpectEndsAtHome(debug);

    fs::remove_all(data.Path() / "app");
    const AppRun release = Start({"--assets-dir", assets}, false);
    ExpectEndsInDialog(release, "网络异常，请检查您的网络连接情况。");
}

TEST_F(StartupRunEndTest, ADialogNobodyCanTapEndsTheRunWithItsLine) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case CASES[] = {
        {"free space", {"--free-space-mb", "1"}, "磁盘剩余空间不足，请前往清理空间。"},
        {"mobile data", {"--network", "mobile"}, "您当前没有使用wifi下载"},
    };
    // This rider has a cadence but no taps, so giving it must not change the ending: the dialog
    // still has nobody to answer it.
    const std::string rider = Write("rider.json", R"({"cadence": {"kind": "constant", "value": 70}})");
    for (const Case& c : CASES) {
        for (bool isRiderGiven : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (isRiderGiven ? " with a rider file" : " without a rider file"));
            fs::remove_all(data.Path() / "app");
            std::vector<std::string> arguments = c.arguments;
            if (isRiderGiven)
                arguments.insert(arguments.end(), {"--rider", rider});
            ExpectEndsInDialog(Start(arguments), c.message);
        }
    }
}

TEST_F(StartupRunEndTest, AFailedRiderDataFetchShowsItsDialogBeforeTheRunEnds) {
    server->Faults().Set(standin::StandinServer::GamePath("/friend/list"), Fault::Status(500), FaultRepeat::Always());
    const AppRun run = Start({});
    // The text of the dialog is left open here; the stop line checked next names the reason.
    ExpectEndsInDialog(run, "");
    EXPECT_LT(run.LineWith("start-up stopped: sign-in failed"), run.lines.size()) << run.Text();
    EXPECT_FALSE(run.Traced("start-up finished")) << run.Text();
}

TEST_F(StartupRunEndTest, AnFtpTestStartOpensTheSexEditor) {
    ExpectEndsAtHome(Start({"--manifest", Write("manifest.json", R"({"ftp": true})")}), "ChangeSexUI");
}

TEST_F(StartupRunEndTest, AFirstScreenThatCannotOpenGivesWayToTheHomeScreen) {
    // Bundles packed from the assets without the sex editor's template.
    const fs::path assets = data.Path() / "assets";
    // The template is removed from a copy, so the source assets stay whole for other tests.
    fs::copy(CYCLEGAME_SOURCE_ASSETS_DIR, assets, fs::copy_options::recursive);
    fs::remove(assets / "Prefabs" / "LobbyUI" / "ChangeSexUI.prefab");
    // Emptied before packing, so that no bundle of the fixture's copy remains beside the new ones
    // and still supplies the template.
    fs::remove_all(RemoteFolder());
    ASSERT_TRUE(Bundler::Run({assets, RemoteFolder()}));

    const AppRun run = Start({"--manifest", Write("manifest.json", R"({"ftp": true})")});
    EXPECT_TRUE(run.Traced("first screen ChangeSexUI could not be opened")) << run.Text();
    // The fallback counts as a finished start: exit code 0, with the home screen named in the last
    // step.
    ExpectEndsAtHome(run);
}

TEST_F(StartupRunEndTest, ADigestListThatCannotBeUsedGoesOnWithTheBundlesPresentOrEndsInItsDialog) {
    struct Case {
        const char* what;
        std::string content; // empty: the list is not there
    };
    // 200 arrays inside one another are valid JSON, so this case tests a limit on depth and not
    // the syntax check.
    std::string deep = std::string(200, '[') + std::string(200, ']');
    const Case CASES[] = {
        {"missing", ""},
        {"garbage", "<html><body>Bad Gateway</body></html>"},
        {"of the wrong types", R"([{"file": 7, "size": "big", "md5": false}])"},
        {"too deep", deep},
    };
    const fs::path list = RemoteFolder() / "md5.json";
    // Read before the first damage, so that the good list can be put back byte for byte.
    const std::string served = [&] {
        std::ifstream in(list);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Each case takes three runs. With an empty data folder and a damaged list there is nothing to
    // go on with, so the run ends in the dialog. With the good list back, the bundles are
    // downloaded and the run gets home. With the list damaged again but the data kept, the bundles
    // present have to be enough.
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data.Path() / "app");
        const auto damage = [&] {
            if (c.content.empty())
                fs::remove(list);
            else
                std::ofstream(list, std::ios::trunc) << c.content;
        };
        damage();
        ExpectEndsInDialog(Start({}), "您的网络异常，请检查您的网络");

        std::ofstream(list, std::ios::trunc) << served;
        ExpectEndsAtHome(Start({}));
        damage();
        const AppRun again = Start({});
        EXPECT_TRUE(again.Traced("bundle list: none; going on with the bundles present")) << again.Text();
        ExpectEndsAtHome(again);
        // The next case needs the good list for its second run, and the first case has removed the
        // file altogether.
        std::ofstream(list, std::ios::trunc) << served;
    }
}

TEST_F(StartupRunEndTest, ASlowPowerTableDoesNotHoldTheSignIn) {
    const char* const TABLE = "/ftp/WX-S1.json";
    // A stall of 30 s is far beyond the bound of 2 s given to the run, so each attempt at this
    // table ends by timeout and not by a late answer.
    server->Faults().Set(TABLE, Fault::Stall(std::chrono::seconds(30)), FaultRepeat::Always());
    const AppRun run = Start({"--server-bound-seconds", "2"});
    ExpectEndsAtHome(run);
    EXPECT_TRUE(run.Traced("signed in")) << run.Text();
    // Each attempt at the table waits out the bound; the sign-in is through before the last one.
    EXPECT_LT(server->Faults().HitCount(TABLE), 4);
}

// Files of the data folder that a run may have left damaged: a stored JSON file that does not
// parse, or a bundle that the served list names with another digest.
std::vector<std::string> DamagedFiles(const fs::path& folder, const fs::path& servedList) {
    std::vector<std::string> damaged;
    std::error_code error;
    // A run that stopped before it stored anything may have no folder, which is not damage.
    if (!fs::exists(folder, error))
        return damaged;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        // accept only checks the syntax and reports a bad file as false, where parse would throw
        // by default.
        if (!nlohmann::json::accept(in))
            damaged.push_back(entry.path().string());
    }
    std::ifstream listFile(servedList);
    // With exceptions turned off, an unreadable list becomes a discarded value. That is no array,
    // so the loop below has nothing to visit.
    const nlohmann::json list = nlohmann::json::parse(listFile, nullptr, false);
    for (const nlohmann::json& entry : list.is_array() ? list : nlohmann::json::array()) {
        // Names in the list start with a slash, and joining such a name as it stands would replace
        // the folder instead of extending it. So "/a/b" is cut to "a/b". An entry without a name
        // becomes the folder itself, which is no regular file and is skipped.
        const fs::path local = folder / "AssetBundles" / entry.value("file", std::string("/")).substr(1);
        // A bundle that was not downloaded yet is no damage; only a file that is present with the
        // wrong content is.
        if (!fs::is_regular_file(local, error))
            continue;
        // A file whose digest cannot be computed counts as damaged too.
        Result<std::string> digest = Md5::OfFile(local);
        if (!digest || *digest != entry.value("md5", std::string()))
            damaged.push_back(local.string());
    }
    return damaged;
}

TEST_F(StartupRunEndTest, RunsAgainstFaultyServersAllEndWhereARiderCanAct) {
    constexpr int RUNS = 20;
    constexpr int AT_ONCE = 5;
    constexpr double FAULT_SHARE = 0.3;
    // The paths a whole start asks for, from one run without faults.
    ExpectEndsAtHome(Start({}));
    // A set, so that a path requested several times gets one chance of a fault, and sorted, so
    // that the draws below meet the paths in the same order each time.
    std::set<std::string> paths;
    for (const standin::RecordedRequest& request : server->Requests().All())
        paths.insert(request.path);
    // With few or no paths recorded, the runs below would meet hardly a fault and pass without
    // testing much.
    ASSERT_GT(paths.size(), 20u);

    std::mt19937 random(20261226); // seeded: the same faults every time
    std::uniform_real_distribution<double> share(0, 1);
    int home = 0, dialog = 0, stop = 0;
    std::map<std::string, int> dialogs; // by the dialog's trace line
    for (int first = 0; first < RUNS; first += AT_ONCE) {
        // Each run has servers of its own, so that runs at once keep their own faults.
        std::vector<std::unique_ptr<Standin>> servers;
        // Declared after servers and so destroyed before it. A future from std::async waits for
        // its task when destroyed, so no run outlives the server it talks to, even if the test
        // leaves the loop early.
        std::vector<std::future<AppRun>> runs;
        for (int run = first; run < first + AT_ONCE; ++run) {
            auto& own = servers.emplace_back(std::make_unique<Standin>(AllRoutes(resources.Path())));
            // The draws are made in this thread before the run starts, so the order in which the
            // processes finish cannot change the faults.
            for (const std::string& path : paths) {
                // Each path has a chance of 0.3 in each run: a draw of 0.12 gives it a fault, one
                // of 0.45 leaves it whole.
                if (share(random) >= FAULT_SHARE)
                    continue;
                // A stall of 5 s exceeds the bound of 2 s that the runs get, so it acts as a
                // timeout.
                const Fault faults[] = {Fault::Status(500), Fault::Stall(std::chrono::seconds(5)), Fault::Truncate(),
                                        Fault::Drop()};
                // The remainder of 3 is 0 to 2, so a fault lasts for one to three requests. One or
                // two leave a fetch with three attempts a good one; three use them all up, so both
                // recovery and final failure occur.
                const Fault fault = faults[random() % std::size(faults)];
                (*own)->Faults().Set(path, fault, FaultRepeat::Times(1 + static_cast<int>(random() % 3)));
            }
            const fs::path folder = data.Path() / ("run" + std::to_string(run));
            // The folder and the address are captured by value because the thread outlasts this
            // turn of the loop. The async policy gives each run a thread at once; a deferred one
            // would start only at get(), one after another.
            runs.push_back(std::async(std::launch::async, [folder, url = (*own)->BaseUrl()] {
                return AppRun::Run({"--data-dir", folder.string(), "--max-seconds", std::to_string(RUN_SECONDS),
                                    "--exit-after-home", "--server-bound-seconds", "2", "--version-server", url},
                                   PROCESS_BOUND);
            }));
        }
        for (int i = 0; i < AT_ONCE; ++i) {
            SCOPED_TRACE("run " + std::to_string(first + i));
            const AppRun ran = runs[static_cast<std::size_t>(i)].get();
            // A run fits at most one of these three: home needs exit code 0 and the other two need
            // 2, while a stop is by definition not a dialog. A crash or a run cut off at its bound
            // fits none and fails the check with its full output.
            const bool isHome = ran.exitCode == 0 && ran.Traced("start-up finished: ");
            const bool isDialog = ran.exitCode == 2 && ran.Traced("start-up stopped: ") && ran.Traced("dialog: ");
            const bool isStop = ran.exitCode == 2 && ran.Traced("start-up stopped: ") && !isDialog;
            EXPECT_TRUE(isHome || isDialog || isStop) << ran.Text();
            home += isHome;
            dialog += isDialog;
            stop += isStop;
            if (isDialog)
                ++dialogs[ran.lines[ran.LineWith("dialog: ")]];
        }
        // Looked at only after every run of this batch has been collected, so no process is still
        // writing. Whatever the ending was, the files left behind must be whole, since a later
        // start would read them.
        for (int run = first; run < first + AT_ONCE; ++run)
            EXPECT_EQ(DamagedFiles(data.Path() / ("run" + std::to_string(run)), RemoteFolder() / "md5.json"),
                      std::vector<std::string>{});
    }
    // The split between the endings is printed and not checked: with faults like these each ending
    // is acceptable, and only their sum is fixed.
    std::cout << "faulty runs: " << home << " home / " << dialog << " dialog / " << stop << " stop of " << RUNS << "\n";
    for (const auto& [line, count] : dialogs)
        std::cout << "  " << count << " x " << line << "\n";
    EXPECT_EQ(home + dialog + stop, RUNS);
}

} // namespace
