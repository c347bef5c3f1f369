#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "base/RestartNotice.h"
#include "loading/ResourceManager.h"
#include "platform/core/Clocks.h"
#include "platform/net/NetEngineTest.h"
#include "platform/store/DataFolder.h"
#include "server/ConfigManager.h"
#include "server/ConfigTestSupport.h"
#include "standin/Envelopes.h"
#include "support/LogCapture.h"
#include "support/ScopedClock.h"
#include "support/Standin.h"
#include "support/TempDir.h"
#include "support/TestParamName.h"
#include "transport/HttpUtility.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;
using standin::StandinServer;

// Every table of the shipped fixtures: 22 requests and list ends, 3 adverts, 7 routes, 6 courses,
// 5 units, 6 grades, 5 trainings, 3 champions, 15 equipment pictures, 6 cities with 2 pictures
// each, 12 titles, 4 pilots and 2 exercise bikes with a power table each.
constexpr int FIXTURE_TOTAL = 22 + 3 + 7 + 6 + 5 + 6 + 5 + 3 + 15 + 12 + 12 + 4 + 2;
constexpr std::chrono::seconds LOAD_BOUND{30}; // virtual seconds; bounds only a broken test

class ConfigLoadTest : public NetEngineTest {
protected:
    // The data folder points into a temporary folder before any test body runs, so the power
    // tables that a load saves under FTP land there.
    ConfigLoadTest() { DataFolder::Set(data.Path()); }
    // Raises the restart notice and runs one more step while the servers and temporary folders
    // still exist, since members are destroyed only after this body.
    ~ConfigLoadTest() override {
        RestartNotice().Raise();
        Step();
    }

    // The servers with the configuration of that folder, and the services the load uses.
    void Start(const std::filesystem::path& configFolder = ConfigFixtures()) {
        // The optional owns the servers and the raw pointer only looks into them, so it is valid
        // as long as servers holds this value.
        server = &servers.emplace(Standin::Options{.configRoutes = configFolder}).Server();
        http = &HttpUtility::Initialize();
        http->Select(server->GameApiUrl(), server->AccountApiUrl());
        ResourceManager::Initialize().Select(server->ResourceRoot(), "3.2.2");
        store = &ConfigManager::Initialize();
    }

    // Starts the load and returns; the answers arrive only while the test pumps. The progress
    // callback passes the count first and the total second.
    void Load() {
        store->LoadData([this](int count, int total) { reports.emplace_back(count, total); },
                        [this](const std::string& message) { errors.push_back(message); });
    }
    // Stops at success or at the first error, whichever comes first, and gives false only when the
    // bound passes. Tests that expect a failure therefore also assert true here and then look at
    // errors.
    bool LoadUntilDone() {
        return PumpUntil([this] { return store->IsLoaded() || !errors.empty(); }, LOAD_BOUND);
    }

    // A copy of the shipped configuration in which the test may change files.
    std::filesystem::path CopyFixtures() {
        // The recursive option brings the subfolders along, such as ftp with the power tables that
        // a test overwrites.
        std::filesystem::copy(ConfigFixtures(), copy.Path() / "config", std::filesystem::copy_options::recursive);
        return copy.Path() / "config";
    }
    static void WriteFile(const std::filesystem::path& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Start hands out the folder.
        std::ofstream(file, std::ios::binary) << text;
    }
    std::size_t Requests(const std::string& path) const { return server->Requests().CountForPath(path); }

    ManualRealClock realClock; // set as the real clock by the tests that move it
    TempDir data;
    TempDir copy;
    std::optional<Standin> servers;
    StandinServer* server = nullptr; // of servers, once started
    HttpUtility* http = nullptr;
    ConfigManager* store = nullptr;
    // Each progress report as (count, total), in the order received.
    std::vector<std::pair<int, int>> reports;
    std::vector<std::string> errors;
};

TEST_F(ConfigLoadTest, LoadsEveryTableAndCompletesAtTheCountItAnnounced) {
    Start();
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_TRUE(errors.empty());
    ASSERT_FALSE(reports.empty());
    // The total grows as replies reveal more work: the load opens with 0 of 1 and ends here at 102
    // of 102.
    EXPECT_EQ(reports.front(), std::make_pair(0, 1));
    EXPECT_EQ(reports.back(), std::make_pair(FIXTURE_TOTAL, FIXTURE_TOTAL));
    for (std::size_t i = 1; i < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(reports[i].first, reports[i - 1].first) << "count never goes back";
        EXPECT_GE(reports[i].second, reports[i - 1].second) << "total never goes back";
        EXPECT_LE(reports[i].first, reports[i].second);
        // Only the last report may have count equal to total. An earlier match would tell a
        // progress display that the load is over while downloads are still to come.
        if (i + 1 < reports.size()) {
            EXPECT_LT(reports[i].first, reports[i].second) << "complete only once everything answered";
        }
    }
    EXPECT_EQ(store->DictCourse().Size(), 6u);
    EXPECT_EQ(store->DictPath().Size(), 7u);
    EXPECT_EQ(store->DictCourseData().Size(), 5u);
    EXPECT_EQ(store->DictTitle().Size(), 12u);
    EXPECT_EQ(store->getCourse(1001)->TotalTime(), 540.0f);
    ASSERT_EQ(store->Ads().size(), 3u);
    for (const auto& ad : store->Ads())
        EXPECT_NE(ad->Sprite(), nullptr) << ad->URL();
    EXPECT_NE(store->GetPilot(3001)->Sprite(), nullptr) << "downloaded head picture";
    ASSERT_EQ(store->DictFtp().Size(), 2u);
    EXPECT_NE(store->DictFtp().Find("WX-S1"), nullptr);
    EXPECT_NE(store->DictFtp().Find("WX-S2 Pro"), nullptr) << "the model's name is encoded in the address";
    EXPECT_EQ(store->DictFtp().Find("WX-T1"), nullptr) << "a treadmill has no power table";
    EXPECT_EQ(store->GetLoadLevel("WX-S2 Pro", 60, 36.0f), 1);
    // A downloaded power table is also kept as a file named after its model.
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "FTP" / "WX-S1.json"));
}

TEST_F(ConfigLoadTest, SendsTheTableRequestsInOrderWithoutAToken) {
    Start();
    Load();
    ASSERT_TRUE(LoadUntilDone());
    std::vector<std::string> paths;
    for (const standin::RecordedRequest& request : server->Requests().All()) {
        // rfind with position 0 is a starts-with test. It leaves the pictures and power tables
        // out, so only the table requests of both servers are compared.
        if (request.path.rfind("/api/", 0) == 0 || request.path.rfind("/account/", 0) == 0) {
            paths.push_back(request.method + " " + request.path);
            EXPECT_EQ(request.headers.count("authorization"), 0u) << request.path;
        }
    }
    // The advert list goes first, then the tables in the order of TABLES, and the account server's
    // hardware list last.
    std::vector<std::string> expected = {"POST /api/ads/getAds"};
    for (const ConfigManager::TableRequest& table : ConfigManager::TABLES)
        expected.push_back("GET /api/config/get/" + std::to_string(table.table));
    expected.push_back("GET /account/quenlo/hardwares/");
    EXPECT_EQ(paths, expected);
}

// Shows the smallest total: the 22 fixed requests and list ends plus 1 for the built-in advert,
// which takes the place of an empty advert list, make 23.
TEST_F(ConfigLoadTest, WithEveryTableEmptyTheLoadCompletesAtTwentyThree) {
    const std::filesystem::path folder = copy.Path() / "empty";
    std::filesystem::create_directories(folder);
    for (const char* file : {"careers.json", "cities.json", "items.json", "reward-types.json", "course-data.json",
                             "hints.json", "course-options.json", "titles.json", "pilots.json", "dynamics.json",
                             "filters.json", "channels.json", "ads.json"})
        WriteFile(folder / file, "[]");
    // These two tables are objects that hold lists, so their empty form is an object and not a
    // list.
    WriteFile(folder / "match.json", "{}");
    WriteFile(folder / "equipment.json", "{}");
    // The only device is a treadmill, so no power table is requested and none adds to the total.
    WriteFile(folder / "hardwares.json", R"({"allDevice": [{"id": "3", "type": "跑步机", "serial_no": "WX-T1"}]})");
    Start(folder);
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_EQ(reports.back(), std::make_pair(23, 23));
    ASSERT_EQ(store->Ads().size(), 1u) << "the built-in advert";
    EXPECT_TRUE(store->DictFtp().Empty());
}

TEST_F(ConfigLoadTest, AFailedTableStopsTheClientAndEndsTheLoadWithItsError) {
    Start();
    // The fault repeats for every request, so the client's further attempts fail too and the table
    // is finally given up.
    server->Faults().Set(StandinServer::GamePath("/config/get/7"), Fault::Status(500), FaultRepeat::Always());
    Load();
    ASSERT_TRUE(LoadUntilDone());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("7"), std::string::npos) << errors[0];
    EXPECT_FALSE(http->IsAlive());
    EXPECT_EQ(Requests(StandinServer::GamePath("/config/get/7")), 3u) << "the client's three attempts";
    // Five more seconds give a late request or a second error the chance to show up before the
    // checks below.
    PumpFor(std::chrono::seconds(5));
    EXPECT_FALSE(store->IsLoaded());
    EXPECT_EQ(Requests(StandinServer::GamePath("/config/get/8")), 0u) << "later requests are dropped";
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ConfigLoadTest, ATableTheServerRefusesEndsTheLoadWithTheServersMessage) {
    Start();
    // Replaces the handler for all tables: number 5 is refused and the others answer with an empty
    // list, so the load reaches table 5 without depending on the fixtures. The refusal's text must
    // arrive unchanged as the only error.
    server->GameApi().Add("GET", "/config/get/", [](const standin::ApiRequest& request) {
        if (request.pathId == "5")
            return standin::MotionData::Fail(standin::MotionCode::EXEC_ERROR, "配置表暂不可用");
        return standin::MotionData::Ok(nlohmann::json::array());
    });
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_EQ(errors, (std::vector<std::string>{"配置表暂不可用"}));
    EXPECT_FALSE(http->IsAlive());
}

TEST_F(ConfigLoadTest, AReplyThatIsNoEnvelopeFailsTheLoadInsteadOfHoldingIt) {
    Start();
    // The server does answer, but with bytes that are no envelope. The load must end with an error
    // naming the table's number and name, because waiting for a usable reply would never finish.
    server->Faults().Set(StandinServer::GamePath("/config/get/2"), Fault::Garbage(), FaultRepeat::Always());
    Load();
    ASSERT_TRUE(LoadUntilDone());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("2 (careers)"), std::string::npos) << errors[0];
}

TEST_F(ConfigLoadTest, EveryGameServerReplyRaisesTheReplyNotice) {
    Start();
    server->GameApi().Add("GET", "/config/get/", [](const standin::ApiRequest& request) {
        if (request.pathId == "9")
            return standin::MotionData::Fail(standin::MotionCode::REQUEST_ERROR, "筛选项暂不可用");
        return standin::MotionData::Ok(nlohmann::json::array());
    });
    std::vector<std::pair<std::int64_t, std::string>> notices;
    // The handler writes to notices by reference. Being declared after it, the subscription also
    // leaves scope before it.
    Subscription heard = HttpUtility::motionNotify.Subscribe(
        [&](std::int64_t code, const std::string& message) { notices.emplace_back(code, message); });
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_EQ(errors, (std::vector<std::string>{"筛选项暂不可用"}));
    // The adverts and tables 1 to 8 succeed (code 0); table 9 is refused with its message, after
    // which the stopped client delivers nothing more. The hardware list is the account server's.
    ASSERT_EQ(notices.size(), 10u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(notices[i].first, 0) << i;
    EXPECT_EQ(notices.back(),
              std::make_pair(std::int64_t{standin::MotionCode::REQUEST_ERROR}, std::string("筛选项暂不可用")));
}

// The hardware list comes from the account server with its own kind of envelope, yet a refusal
// there ends the load just as a refused table does.
TEST_F(ConfigLoadTest, ARefusedHardwareListFailsTheLoad) {
    Start();
    server->AccountApi().Add("GET", "/quenlo/hardwares/",
                             [](const standin::ApiRequest&) { return standin::ZumiroData::Fail(); });
    Load();
    ASSERT_TRUE(LoadUntilDone());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("hardware"), std::string::npos) << errors[0];
}

TEST_F(ConfigLoadTest, AFailedAdvertListNeverFailsTheLoad) {
    Start();
    server->Faults().Set(StandinServer::GamePath("/ads/getAds"), Fault::Status(503), FaultRepeat::Always());
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_TRUE(errors.empty());
    // The three fixture adverts give way to the one built-in advert, so the total falls by 2, from
    // 102 to 100.
    EXPECT_EQ(reports.back(), std::make_pair(FIXTURE_TOTAL - 2, FIXTURE_TOTAL - 2));
    ASSERT_EQ(store->Ads().size(), 1u);
    EXPECT_EQ(store->Ads()[0]->URL(), "");
}

// The advert whose picture fails stays in the list at its place with a null picture, and its
// download still adds to the count, so the total is reached.
TEST_F(ConfigLoadTest, FailedAdvertPicturesStillCount) {
    Start();
    server->Faults().Set("/config-images/ad_02.png", Fault::Status(404), FaultRepeat::Always());
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_EQ(reports.back(), std::make_pair(FIXTURE_TOTAL, FIXTURE_TOTAL));
    ASSERT_EQ(store->Ads().size(), 3u);
    EXPECT_NE(store->Ads()[0]->Sprite(), nullptr);
    EXPECT_EQ(store->Ads()[1]->Sprite(), nullptr);
}

TEST_F(ConfigLoadTest, APowerTableThatIsNoWholeJsonLeavesItsModelWithoutATable) {
    const std::filesystem::path folder = CopyFixtures();
    // The text breaks off inside the row for 60. The complete row for 50 is not used either: a
    // table is taken whole or not at all.
    WriteFile(folder / "ftp" / "WX-S1.json", R"({"50": [28.3, 40.0, 51.7], "60": [34.0, 48)");
    Start(folder);
    server->Faults().Set("/ftp/WX-S2 Pro.json", Fault::Garbage(), FaultRepeat::Always());
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_EQ(reports.back(), std::make_pair(FIXTURE_TOTAL, FIXTURE_TOTAL));
    EXPECT_TRUE(store->DictFtp().Empty());
    // With no table stored for the model, the level look-up still answers, with 1.
    EXPECT_EQ(store->GetLoadLevel("WX-S1", 60, 48.0f, 1), 1);
}

// A download that never answers, for each kind the load waits for, and how its record shows it.
struct Stalled {
    const char* path;
    // A plain function pointer is enough because the lambdas below capture nothing.
    bool (*isMissing)(ConfigManager& store);
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ConfigLoadStallTest : public ConfigLoadTest, public ::testing::WithParamInterface<Stalled> {};

TEST_P(ConfigLoadStallTest, ADownloadThatNeverAnswersCountsAsFailedAfterItsBound) {
    // The manual clock is in place before the load begins, so the test alone decides when the
    // download's bound has passed.
    ScopedRealClock realTime(realClock);
    Start();
    HttpUtility::Limits patient = http->GetLimits();
    patient.downloadIdleTimeout = std::chrono::minutes(10); // the client's own bound must not come first
    http->SetLimits(patient);
    server->Faults().Set(GetParam().path, Fault::Stall(std::chrono::hours(1)), FaultRepeat::Always());
    Load();
    // Waits until the request really hangs in the server. Moving the clock earlier could let the
    // time pass before the download has begun.
    ASSERT_TRUE(PumpUntil([this] { return server->Faults().StalledCount() == 1; }, LOAD_BOUND));
    // Pumping alone must not end the wait: the real clock stands still, so the load is still open
    // after these two seconds.
    PumpFor(std::chrono::seconds(2));
    EXPECT_FALSE(store->IsLoaded());
    // One second past the bound, the download counts as failed and the load completes without an
    // error.
    realClock.Advance(ConfigManager::DOWNLOAD_BOUND + std::chrono::seconds(1));
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(GetParam().isMissing(*store));
    EXPECT_EQ(store->DictFtp().Find("WX-S1"), nullptr) << "queued behind the stall or stalled itself";
}

// Covers a power table, a pilot's head picture and an advert picture. GoogleTest allows only
// letters, digits and underscores in parameter names, so the path goes through TestParamName.
INSTANTIATE_TEST_SUITE_P(
    Downloads, ConfigLoadStallTest,
    ::testing::Values(
        Stalled{"/ftp/WX-S1.json", [](ConfigManager& store) { return !store.DictFtp().Contains("WX-S1"); }},
        Stalled{"/config-images/pilot_3001.png",
                [](ConfigManager& store) { return store.GetPilot(3001)->Sprite() == nullptr; }},
        Stalled{"/config-images/ad_01.png", [](ConfigManager& store) { return store.Ads()[0]->Sprite() == nullptr; }}),
    [](const ::testing::TestParamInfo<Stalled>& param) { return TestParamName(param.param.path); });

TEST_F(ConfigLoadTest, BadMembersInATableAreLoggedAndTheRestIsLoaded) {
    const std::filesystem::path folder = CopyFixtures();
    // Of the five entries three are stored, under the ids 1, 0 and 3. The number 17 is no record,
    // and the last entry repeats an id already taken.
    WriteFile(folder / "hints.json", R"([{"hintId": 1, "time": "five", "description": "保持踏频"},
                                         {"hintId": "2", "description": "no id"}, 17,
                                         {"hintId": 3, "description": "注意呼吸", "unknown": true},
                                         {"hintId": 3, "description": "duplicate"}])");
    Start(folder);
    // Capturing begins before the load so that every line logged while the tables are decoded is
    // counted.
    LogCapture log;
    Load();
    ASSERT_TRUE(LoadUntilDone());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(store->getHint(1)->Time(), 0.0f);
    EXPECT_EQ(store->getHint(1)->Desc(), "保持踏频");
    EXPECT_EQ(store->getHint(3)->Desc(), "注意呼吸");
    EXPECT_EQ(store->getHint(0)->Desc(), "no id") << "a record without a readable id keeps id 0";
    EXPECT_EQ(store->DictHint().Size(), 3u);
    EXPECT_TRUE(log.CountContaining("config table 8 (hints): HintConfig.time is string") == 1);
    EXPECT_TRUE(log.CountContaining("config table 8 (hints): HintConfig.hintId is string") == 1);
    // The index counts from zero in the list as sent, so the number 17 is entry 2.
    EXPECT_TRUE(log.CountContaining("config table 8 (hints): HintConfig[2] is number 17") == 1);
    EXPECT_TRUE(log.CountContaining("config table 8 (hints): a second HintConfig with the id 3") == 1);
}

} // namespace
