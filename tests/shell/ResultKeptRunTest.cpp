#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/AppRun.h"
#include "standin/Database.h"
#include "standin/FaultInjector.h"
#include "support/Standin.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int RUN_SECONDS = 240;
constexpr std::chrono::seconds PROCESS_BOUND{RUN_SECONDS + 10};
constexpr std::int64_t ROLE_ID = 10001;
constexpr const char* SETTLE = "/datas/courseDataSettlement";

constexpr int KILLS = 4;
constexpr std::uint32_t KILL_SEED = 34;
constexpr std::int64_t LATEST_KILL_MS = 2000;

// The moments after the upload line at which the runs are killed, drawn from the seed (or from
// CYCLEGAME_KILL_SEED), so that the same commit always kills at the same moments.
std::vector<std::chrono::milliseconds> KillMoments() {
    std::uint32_t seed = KILL_SEED;
    if (const char* chosen = std::getenv("CYCLEGAME_KILL_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(chosen, nullptr, 10));
    // The engine's own numbers, not a distribution's, which may differ between standard libraries.
    std::mt19937 draw(seed);
    std::vector<std::chrono::milliseconds> moments;
    std::string shown = "kill seed " + std::to_string(seed) + ", ms after the upload line:";
    for (int kill = 0; kill < KILLS; ++kill) {
        moments.emplace_back(draw() % (LATEST_KILL_MS + 1));
        shown += " " + std::to_string(moments.back().count());
    }
    std::cout << shown << std::endl;
    ::testing::Test::RecordProperty("kill_seed", std::to_string(seed));
    return moments;
}

// The built application rides the shipped course rider against the stand-in and is killed with
// SIGKILL after the finish, while the server holds the result upload unanswered; the next start
// on the same data folder sends the kept result again, and the stand-in stores the ride once.
class ResultKeptRunTest : public ::testing::Test {
protected:
    ResultKeptRunTest() {
        fs::create_directories(resources.Path() / "3.2.2wexo" / "AssetBundles");
        fs::copy(CYCLEGAME_BUNDLE_DIR, resources.Path() / "3.2.2wexo" / "AssetBundles" / "Android",
                 fs::copy_options::recursive);
    }
    std::vector<std::string> Arguments(std::vector<std::string> more) const {
        std::vector<std::string> all = {"--data-dir",    (data.Path() / "app").string(),
                                        "--max-seconds", std::to_string(RUN_SECONDS),
                                        "--version-server", server->BaseUrl()};
        all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    fs::path Kept() const { return data.Path() / "app" / "results"; }
    // Kept rides whole, named "<role>-<ticks>-ride.json"; a temporary file of a write cut short
    // is not one.
    int KeptRides() const {
        const std::string prefix = std::to_string(ROLE_ID) + "-";
        int count = 0;
        std::error_code error;
        for (fs::directory_iterator entry(Kept(), error), end; !error && entry != end; entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            count += name.starts_with(prefix) && name.ends_with("-ride.json") ? 1 : 0;
        }
        return count;
    }
    bool HasKept() const {
        std::error_code error;
        return fs::exists(Kept(), error) && !fs::is_empty(Kept(), error);
    }
    std::int64_t StoredRides() const {
        auto rows = server->Data().Query("SELECT COUNT(*) FROM course_settles WHERE roleId = ?", {ROLE_ID});
        return rows ? standin::Database::Integer((*rows)[0][0]).value_or(-1) : -1;
    }

    TempDir data;
    TempDir resources;
    Standin server{{.fixturesDir = Standin::ShippedFixtures(),
                    .resourcesDir = resources.Path(),
                    .configRoutes = Standin::ShippedFixtures("config"),
                    .dataRoutes = Standin::ShippedFixtures("data"),
                    .courseRoutes = Standin::ShippedFixtures("data"),
                    .careerRoutes = Standin::ShippedFixtures("career"),
                    .loginRoutes = Standin::ShippedFixtures("login"),
                    .roomPort = 9}};
};

TEST_F(ResultKeptRunTest, AKillBeforeTheUploadsAnswerLosesNoRideAndTheNextStartStoresItOnce) {
    // Moments between the finish and the answer, counted from the line that says the upload has
    // begun: before the request is sent, on the wire, held by the server.
    int expected = 0;
    for (const std::chrono::milliseconds wait : KillMoments()) {
        SCOPED_TRACE("killed " + std::to_string(wait.count()) + " ms after the upload line");
        server->Faults().Set(standin::StandinServer::GamePath(SETTLE), standin::Fault::Stall(20s),
                             standin::FaultRepeat::Always());
        std::chrono::steady_clock::time_point uploadAt{};
        const AppRun killed = AppRun::RunUntilKilled(
            Arguments({"--rider", std::string(CYCLEGAME_RIDERS_DIR) + "/course.json"}), PROCESS_BOUND,
            [&](const std::string& trace) {
                if (uploadAt == std::chrono::steady_clock::time_point{} &&
                    trace.find("course result upload\n") != std::string::npos)
                    uploadAt = std::chrono::steady_clock::now();
                return uploadAt != std::chrono::steady_clock::time_point{} &&
                       std::chrono::steady_clock::now() >= uploadAt + wait;
            });
        ASSERT_EQ(killed.exitCode, AppRun::KILLED) << killed.Text();
        ASSERT_TRUE(killed.Traced("course result upload")) << killed.Text();
        EXPECT_FALSE(killed.Traced("course result uploaded"));
        EXPECT_EQ(StoredRides(), expected) << "the stalled upload was not taken";
        ASSERT_EQ(KeptRides(), 1) << "the result is whole on disk once the upload is said to begin";

        server->Faults().ClearAll();
        // The resend goes first in the client's one-at-a-time request queue, so home, and the end
        // of this run, come only after its answer.
        const AppRun again = AppRun::Run(Arguments({"--exit-after-home"}), PROCESS_BOUND);
        EXPECT_EQ(again.exitCode, 0) << again.Text();
        EXPECT_EQ(StoredRides(), ++expected) << again.Text();
        EXPECT_FALSE(HasKept()) << "the answered result is forgotten";
    }

    // The uploads the killed runs left held are answered too, and still count once.
    server->Faults().ReleaseHeld();
    const AppRun last = AppRun::Run(Arguments({"--exit-after-home"}), PROCESS_BOUND);
    EXPECT_EQ(last.exitCode, 0) << last.Text();
    EXPECT_EQ(StoredRides(), expected) << "nothing is sent twice";
}

} // namespace
