/*
 * Checks how LoadData runs its batch of fetches and ends in a single report once they have all
 * answered. A fetch that fails in transport adds a line to one error text, which then replaces the
 * callback. A reply that arrives but cannot be used, because it is garbage or a failure envelope,
 * counts as answered and still leads to the callback. A kick-off is the exception, after which no
 * report comes at all. Faults are armed before the load starts, and most tests keep pumping or
 * count the reports so that a second one would be noticed.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "server/DataHubTest.h"
#include "server/DateTicks.h"
#include "standin/Envelopes.h"
#include "support/TestParamName.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;

// Ticks of 100 nanoseconds counted from the start of year 1: 730,119 days of 864,000,000,000 ticks
// each. It serves as a lower bound that a fetched server time must exceed.
constexpr std::int64_t YEAR_2000_TICKS = 630'822'816'000'000'000;

class DataHandlerLoadTest : public DataHubTest {
protected:
    // The game API requests the servers saw, oldest first.
    std::vector<standin::RecordedRequest> GameRequests() const {
        std::vector<standin::RecordedRequest> game;
        // rfind with position 0 matches at the start of the path only, so requests that do not go
        // to the game API are left out.
        for (standin::RecordedRequest& request : server->Requests().All())
            if (request.path.rfind(standin::StandinServer::GAME_PREFIX, 0) == 0)
                game.push_back(std::move(request));
        return game;
    }
    // The fault repeats without end because the client retries a failed request; a fault that
    // struck once could be made good by the next attempt.
    void ArmAlways(const std::string& apiPath, Fault fault) {
        server->Faults().Set(GamePath(apiPath), fault, FaultRepeat::Always());
    }
};

TEST_F(DataHandlerLoadTest, ReportsOnceWhenAllFourteenFetchesHaveAnsweredAndFillsTheCaches) {
    // Both values are taken inside the report callback. Read after the pumping, they would be
    // filled even if the report had come too early.
    bool wasClockFetchedAtReport = false;
    std::size_t friendsAtReport = 0;
    hub->LoadData(
        [&] {
            ++loaded;
            wasClockFetchedAtReport = hub->SeverTime() > YEAR_2000_TICKS;
            friendsAtReport = hub->FriendList().size();
        },
        [this](const std::string& text) { loadErrors.push_back(text); });
    ASSERT_TRUE(PumpUntilReported());
    // Gives a second, mistaken report time to arrive before loaded is compared with 1.
    PumpFor(std::chrono::seconds(5));

    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(loadErrors.empty());
    EXPECT_TRUE(wasClockFetchedAtReport) << "the last fetch had answered before the report";
    EXPECT_EQ(friendsAtReport, 3u);
    const std::vector<standin::RecordedRequest> sent = GameRequests();
    // Stops the test on a wrong count, because the loop and the fixed positions further down index
    // into sent. The loop also pins the order in which the fetches go out.
    ASSERT_EQ(sent.size(), LOAD_PATHS.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(LOAD_PATHS[i]);
        EXPECT_EQ(sent[i].path, GamePath(LOAD_PATHS[i]));
        auto authorization = sent[i].headers.find("authorization");
        ASSERT_NE(authorization, sent[i].headers.end());
        EXPECT_EQ(authorization->second, TOKEN);
    }
    EXPECT_EQ(nlohmann::json::parse(sent[3].body)["roleId"], ROLE_ID);
    // Positions 5 and 6 are told apart by gameType, which travels as text, whereas roleId above is
    // a plain number.
    EXPECT_EQ(nlohmann::json::parse(sent[5].body)["gameType"], "5");
    EXPECT_EQ(nlohmann::json::parse(sent[6].body)["gameType"], "6");
    EXPECT_EQ(nlohmann::json::parse(sent[6].body)["quDao"], "2");

    ASSERT_NE(hub->Equip(), nullptr);
    EXPECT_EQ(hub->ClothID(), 1501);
    EXPECT_EQ(hub->BikeID(), 1201);
    ASSERT_NE(hub->UserStatistics(), nullptr);
    EXPECT_EQ(hub->UserStatistics()->Weekly().size(), 2u);
    EXPECT_EQ(hub->UserStatistics()->Weekly()[0].Burning(), 320);
    EXPECT_EQ(hub->GetCourseRating(101, GameType::Course), "S");
    EXPECT_EQ(hub->GetCourseLatestRating(101, GameType::Course), "A+");
    // A course without a record gives an empty rating rather than an error.
    EXPECT_EQ(hub->GetCourseRating(999, GameType::Course), "");
    ASSERT_NE(hub->GradeMatch(), nullptr);
    EXPECT_EQ(hub->GradeMatch()->LevelID(), 2);
    ASSERT_NE(hub->ChampionMatch(), nullptr);
    EXPECT_EQ(hub->ChampionMatch()->GameID(), 5001);
    EXPECT_NEAR(static_cast<double>(hub->ChampionMatch()->Expire()), 3600.0, 5.0) << "closing time from now";
    ASSERT_NE(hub->FriendMatch(), nullptr);
    EXPECT_EQ(hub->FriendMatch()->GameID(), 5002);
    ASSERT_NE(hub->CareerData(), nullptr);
    EXPECT_EQ(hub->CareerData()->size(), 7u);
    ASSERT_NE(hub->CourseGroupData(), nullptr);
    EXPECT_EQ(hub->CourseGroupData()->CourseModel().size(), 1u);
    ASSERT_NE(hub->CourseReportData(), nullptr);
    EXPECT_EQ(hub->CourseReportData()->size(), 1u);
    EXPECT_EQ(hub->FriendApplyList().size(), 1u);
    EXPECT_TRUE(hub->FriendMoment());
    EXPECT_TRUE(hub->NewFriend());
    EXPECT_TRUE(hub->ChampionData().roomId.empty()) << "no unfinished room in the fixture";
}

// One row of the failure table. errors has one element per call of onError, not per failed fetch:
// two failed fetches give a single text of two lines. When it is empty, the load must end with the
// callback instead.
struct FailureCase {
    const char* what;
    std::vector<std::string> paths; // armed with the fault
    Fault fault;
    std::vector<std::string> errors; // onError texts; none: the callback
};

class DataHandlerLoadFailureTest : public DataHandlerLoadTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DataHandlerLoadFailureTest, ReportsOnceWithTheLinesOfTheFetchesThatFailedInTransport) {
    const FailureCase& c = GetParam();
    for (const std::string& path : c.paths)
        ArmAlways(path, c.fault);
    Load();
    ASSERT_TRUE(PumpUntilReported());
    PumpFor(std::chrono::seconds(5));

    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(loaded, c.errors.empty() ? 1 : 0);
    EXPECT_EQ(loadErrors, c.errors);
    // Nothing had been cached before the load, so leaving the cache as it was means null here, in
    // all of the cases.
    EXPECT_EQ(hub->Equip(), nullptr) << "a failed or unreadable reply leaves the cache as it was";
    EXPECT_EQ(hub->FriendList().size(), 3u) << "the other fetches still filled theirs";
    EXPECT_NE(hub->CourseReportData(), nullptr);
}

// Garbage and truncation differ on purpose of the report: a complete but unreadable body yields no
// error line, while a body that breaks off counts as a transport failure and yields one.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataHandlerLoadFailureTest,
    ::testing::Values(
        FailureCase{
            "equipment refused with HTTP 500", {"/equipment/status/10001"}, Fault::Status(500), {"GetEquip Error\n"}},
        FailureCase{"equipment and statistics dropped",
                    {"/equipment/status/10001", "/datas/index/10001"},
                    Fault::Drop(),
                    {"GetEquip Error\nGetStatistic Error\n"}},
        FailureCase{"equipment answered with garbage", {"/equipment/status/10001"}, Fault::Garbage(), {}},
        FailureCase{"equipment truncated", {"/equipment/status/10001"}, Fault::Truncate(), {"GetEquip Error\n"}}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return TestParamName(param.param.what); });

TEST_F(DataHandlerLoadTest, AnUnreadableReplyCountsAsAnsweredAndRaisesTheDataErrorNotice) {
    ArmAlways("/friend/red", Fault::Garbage());
    // Starts as true so that the false expected below has to come from the callback.
    bool flagReported = true;
    int answers = 0;
    hub->GetFriendMonent(
        [&](bool success, bool flag) {
            ++answers;
            flagReported = success;
            EXPECT_FALSE(flag);
        },
        [](const std::string& text) { ADD_FAILURE() << "no transport failure: " << text; });
    ASSERT_TRUE(PumpUntil([&] { return answers > 0; }, WAIT_BOUND));
    // Keeps pumping after the first answer, so a second one would raise the count above 1.
    PumpFor(std::chrono::seconds(2));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(flagReported);
    EXPECT_FALSE(hub->FriendMoment());
    // Looks for one matching notice among all that were recorded; others may be present.
    bool isNoticed = false;
    for (const auto& [code, message] : notices.All())
        isNoticed = isNoticed || code == MotionCode::EXEC_ERROR;
    EXPECT_TRUE(isNoticed);
}

TEST_F(DataHandlerLoadTest, AStalledFetchEndsThroughTheClientsBoundAsAnErrorLine) {
    // Reads the current limits and changes only the timeout, so the client's other bounds stay in
    // force.
    HttpUtility::Limits limits = http->GetLimits();
    limits.requestTimeout = std::chrono::milliseconds(300);
    http->SetLimits(limits);
    ArmAlways("/friend/list", Fault::Stall(Fault::MAX_STALL));
    Load();
    ASSERT_TRUE(PumpUntilReported());
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(loadErrors, std::vector<std::string>{"GetFriendList Error\n"});
    // Each attempt runs into the 300 ms timeout and is repeated, and the server sees RETRY_TIME
    // requests in total, the first one included.
    EXPECT_EQ(SentTo("/friend/list"), static_cast<std::size_t>(HttpUtility::RETRY_TIME));
    EXPECT_TRUE(hub->FriendList().empty());
    EXPECT_NE(hub->UserStatistics(), nullptr);
}

TEST_F(DataHandlerLoadTest, EnvelopeFailuresEverywhereEndWithTheCallbackAndTheDeviceClock) {
    // A set, so that a path listed more than once is given its failure only once.
    const std::set<std::string> paths(LOAD_PATHS.begin(), LOAD_PATHS.end());
    for (const std::string& path : paths) {
        // A route is registered for one method, so the failure must use the method that the fetch
        // sends: POST for these two paths and GET for the rest.
        const bool isPost = path == "/game/ifGameStart" || path == "/game/getWinMap";
        ServeFailure(isPost ? "POST" : "GET", path);
    }
    Load();
    ASSERT_TRUE(PumpUntilReported());
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(loadErrors.empty());
    EXPECT_EQ(hub->UserStatistics(), nullptr);
    EXPECT_EQ(hub->Equip(), nullptr) << "the failed reply carried no record";
    EXPECT_EQ(hub->ChampionMatch(), nullptr);
    ASSERT_NE(hub->CareerData(), nullptr) << "the ladder stays the empty list it was";
    EXPECT_TRUE(hub->CareerData()->empty());
    // The difference in ticks is divided into seconds. With the clock fetch failed, the hub's time
    // must lie within five seconds of the device's local time.
    EXPECT_NEAR(static_cast<double>(hub->SeverTime() - DateTicks::LocalNow()) / Clocks::TICKS_PER_SECOND, 0.0, 5.0);
}

TEST_F(DataHandlerLoadTest, NeverReportsWhenAKickOffEndsTheRemainingFetches) {
    server->GameApi().Add("GET", "/datas/index/", [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(standin::MotionCode::KICKOFF, "signed in elsewhere");
    });
    Load();
    // There is no report to wait for, so the test pumps for a fixed time and then checks that
    // nothing was reported.
    PumpFor(std::chrono::seconds(10));
    EXPECT_TRUE(http->IsKickedOff());
    EXPECT_EQ(Reports(), 0);
    EXPECT_EQ(SentTo("/game/ifGameStart"), 0u) << "nothing after the kick-off was sent";
}

} // namespace
