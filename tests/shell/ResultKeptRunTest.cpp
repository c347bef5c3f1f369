#include <chrono>
#include <filesystem>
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
    // Two moments between the finish and the answer: as soon as the result is kept, and once
    // the upload has been on the wire a while.
    const std::chrono::milliseconds AFTER_KEPT[] = {0ms, 700ms};
    int expected = 0;
    for (const std::chrono::milliseconds wait : AFTER_KEPT) {
        SCOPED_TRACE(wait.count());
        server->Faults().Set(standin::StandinServer::GamePath(SETTLE), standin::Fault::Stall(20s),
                             standin::FaultRepeat::Always());
        std::chrono::steady_clock::time_point keptAt{};
        const AppRun killed = AppRun::RunUntilKilled(
            Arguments({"--rider", std::string(CYCLEGAME_RIDERS_DIR) + "/course.json"}), PROCESS_BOUND,
            [&](const std::string&) {
                if (keptAt == std::chrono::steady_clock::time_point{} && HasKept())
                    keptAt = std::chrono::steady_clock::now();
                return keptAt != std::chrono::steady_clock::time_point{} &&
                       std::chrono::steady_clock::now() >= keptAt + wait;
            });
        ASSERT_EQ(killed.exitCode, AppRun::KILLED) << killed.Text();
        ASSERT_TRUE(killed.Traced("course result upload")) << killed.Text();
        EXPECT_FALSE(killed.Traced("course result uploaded"));
        EXPECT_EQ(StoredRides(), expected) << "the stalled upload was not taken";
        ASSERT_TRUE(HasKept());

        server->Faults().ClearAll();
        // A start that reaches home may end before its resend is answered (the stand-in's
        // workers can still be held by the stalled attempts); the result then stays kept for
        // the start after, so a few starts must store it, and exactly once.
        std::string shown;
        for (int start = 0; start < 3 && StoredRides() == expected; ++start) {
            const AppRun again = AppRun::Run(Arguments({"--exit-after-home"}), PROCESS_BOUND);
            EXPECT_EQ(again.exitCode, 0) << again.Text();
            shown = again.Text();
        }
        EXPECT_EQ(StoredRides(), ++expected) << shown;
        EXPECT_FALSE(HasKept()) << "the answered result is forgotten";

        const AppRun third = AppRun::Run(Arguments({"--exit-after-home"}), PROCESS_BOUND);
        EXPECT_EQ(third.exitCode, 0) << third.Text();
        EXPECT_EQ(StoredRides(), expected) << "nothing is sent twice";
    }
}

} // namespace
