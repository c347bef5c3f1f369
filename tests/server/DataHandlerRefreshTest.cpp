/*
 * Drives the hub's minute-long refresh schedule and its running server clock through pumped
 * frames, and counts rounds by the requests that reach the server. PumpFor moves the frames on,
 * while tests that install a ManualRealClock move real time separately, which shows which of the
 * two the hub counts by. Expected run counts come from pumping to just short of a minute and then
 * just past it. Failure and stall cases set faults on the server before the round comes due, since
 * a fault set later could miss it.
 */
#include <gtest/gtest.h>

#include "platform/core/Clocks.h"
#include "server/DataHubTest.h"
#include "server/DateTicks.h"
#include "standin/Envelopes.h"
#include "support/ScopedClock.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;

// "/friend/red/me" is asked by the refresh only, so its count is the number of refresh runs.
constexpr const char* REFRESH_ONLY_PATH = "/friend/red/me";

class DataHandlerRefreshTest : public DataHubTest {
protected:
    std::size_t Runs() const { return SentTo(REFRESH_ONLY_PATH); }
};

TEST_F(DataHandlerRefreshTest, RunsEveryMinuteWithOneScheduleHoweverOftenItIsStarted) {
    // The start is noted before the first Load, so the time spent loading counts towards the
    // minute.
    const double started = Now();
    Load();
    Load();
    hub->RefreshData();
    ASSERT_TRUE(PumpUntil([this] { return Reports() == 2; }, WAIT_BOUND));
    // Only what is left of 59 seconds is pumped: if loading took 4 seconds, 55 remain. The next 3
    // seconds then cross the minute.
    PumpFor(std::chrono::duration<double>(59 - (Now() - started)));
    EXPECT_EQ(Runs(), 0u);
    PumpFor(std::chrono::seconds(3));
    EXPECT_EQ(Runs(), 1u);

    const std::vector<standin::RecordedRequest> all = server->Requests().All();
    // The size check must come first and must abort: the sizes are unsigned, and with fewer
    // requests the subtraction below would wrap to a huge index.
    ASSERT_GE(all.size(), REFRESH_PATHS.size());
    for (std::size_t i = 0; i < REFRESH_PATHS.size(); ++i) {
        SCOPED_TRACE(REFRESH_PATHS[i]);
        // The latest requests are compared from the tail, so those sent by the loads before them
        // do not shift the expected order.
        EXPECT_EQ(all[all.size() - REFRESH_PATHS.size() + i].path, GamePath(REFRESH_PATHS[i]));
    }
    // This brings the total to about 122 seconds, enough for two rounds of one schedule;
    // overlapping schedules would have added more.
    PumpFor(std::chrono::seconds(60));
    EXPECT_EQ(Runs(), 2u) << "one schedule, not three";
}

TEST_F(DataHandlerRefreshTest, StopsAndStartsAgainAMinuteAfterTheRestart) {
    hub->RefreshData();
    EXPECT_TRUE(hub->IsRefreshing());
    PumpFor(std::chrono::seconds(61));
    EXPECT_EQ(Runs(), 1u);

    hub->StopRefresh();
    EXPECT_FALSE(hub->IsRefreshing());
    // 130 seconds would hold two further rounds if the schedule were still alive.
    PumpFor(std::chrono::seconds(130));
    EXPECT_EQ(Runs(), 1u);

    hub->RefreshData();
    // 58 seconds and then 3 more put the round about a minute after the restart. A schedule that
    // kept its old phase would have fired inside the first stretch.
    PumpFor(std::chrono::seconds(58));
    EXPECT_EQ(Runs(), 1u);
    PumpFor(std::chrono::seconds(3));
    EXPECT_EQ(Runs(), 2u);
}

TEST_F(DataHandlerRefreshTest, CountsRealTimeHoweverFastTheEngineRuns) {
    // A clock of its own over the frames' one: engine time runs on alone, as under --fast.
    ManualRealClock clock;
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use.
    ScopedRealClock realTime(clock);
    hub->RefreshData();
    engine().SetTimeScale(30);
    PumpFor(std::chrono::minutes(10));
    EXPECT_EQ(Runs(), 0u) << "ten minutes of engine time, no real time";
    clock.Advance(std::chrono::seconds(59));
    Pump();
    EXPECT_EQ(Runs(), 0u);
    // 59 and 2 make 61 seconds of real time, past the minute, yet the round still needs frames to
    // be noticed and sent.
    clock.Advance(std::chrono::seconds(2));
    ASSERT_TRUE(PumpUntil([this] { return Runs() == 1; }, std::chrono::seconds(5)));
    PumpFor(std::chrono::minutes(10));
    EXPECT_EQ(Runs(), 1u);
}

TEST_F(DataHandlerRefreshTest, SwallowsFailuresAndStillAppliesWhatSucceeded) {
    // One request of the round fails by status and another by a dropped connection, both on every
    // try, so a retry cannot rescue them. The remaining requests are left to succeed.
    server->Faults().Set(GamePath(REFRESH_ONLY_PATH), Fault::Status(500), FaultRepeat::Always());
    server->Faults().Set(GamePath("/friend/list"), Fault::Drop(), FaultRepeat::Always());
    Serve("GET", "/friend/red", true);
    EventRecorder<> friendDots{DataHandler::onFriendDotUpdated};
    EventRecorder<const ::GradeMatch&> grades{DataHandler::onGradeMatch};
    hub->RefreshData();
    // 70 seconds leave the first round, due after 60, time to be answered.
    ASSERT_TRUE(PumpUntil([&] { return friendDots.Count() == 1; }, std::chrono::seconds(70)));
    // The dot may arrive before the failing requests have given up, so the round gets more time
    // before the notices are read.
    PumpFor(std::chrono::seconds(8));

    EXPECT_TRUE(hub->FriendMoment());
    ASSERT_EQ(grades.Count(), 1u);
    EXPECT_EQ(grades.Last().LevelID(), 2);
    EXPECT_NE(hub->FriendMatch(), nullptr);
    EXPECT_TRUE(hub->FriendList().empty());
    for (const auto& [code, message] : notices.All())
        EXPECT_LT(code, MotionCode::HTTP_ERROR) << "a failure notice for " << message;
    EXPECT_TRUE(hub->IsRefreshing());
}

TEST_F(DataHandlerRefreshTest, TheServerClockRunsOnFromTheFetchedDate) {
    Serve("GET", "/config/getDate", "2024-05-01 12:00:00");
    bool isFetched = false;
    hub->GetSeverTime([&](bool success) { isFetched = success; }, {});
    ASSERT_TRUE(PumpUntil([&] { return isFetched; }, WAIT_BOUND));
    const std::int64_t fetched = hub->SeverTime();
    PumpFor(std::chrono::seconds(90));
    // The subtraction is done in integers and only the small difference becomes a double; ticks of
    // this size would lose their last digits if converted first.
    const double elapsed = static_cast<double>(hub->SeverTime() - fetched) / Clocks::TICKS_PER_SECOND;
    EXPECT_NEAR(elapsed, 90.0, 0.05);
    // 12:00:00 plus the 90 pumped seconds gives 12:01:30, which checks the absolute date as well
    // as the pace.
    const std::int64_t expected = DateTicks::Parse("2024-05-01 12:01:30").value();
    EXPECT_NEAR(static_cast<double>(hub->SeverTime() - expected) / Clocks::TICKS_PER_SECOND, 0.0, 0.05);
}

TEST_F(DataHandlerRefreshTest, TheServerClockRunsOnInRealTimeWhateverTheEnginePace) {
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    Serve("GET", "/config/getDate", "2024-05-01 12:00:00");
    bool isFetched = false;
    hub->GetSeverTime([&](bool success) { isFetched = success; }, {});
    ASSERT_TRUE(PumpUntil([&] { return isFetched; }, WAIT_BOUND));
    const std::int64_t fetched = hub->SeverTime();
    PumpFor(std::chrono::seconds(90)); // engine time alone
    EXPECT_EQ(hub->SeverTime(), fetched);
    clock.Advance(std::chrono::seconds(30));
    // Equality can be exact here because real time moves by precisely 30 seconds, whereas the test
    // on pumped frames needs a tolerance.
    EXPECT_EQ(hub->SeverTime() - fetched, 30 * Clocks::TICKS_PER_SECOND);
}

TEST_F(DataHandlerRefreshTest, ARoundDoesNotStartWhileTheLastIsStillOut) {
    // Real time moves by hand, minutes at a time, past rounds that come due far faster than the
    // held request (allowed an hour) ends.
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    HttpUtility::Limits limits = http->GetLimits();
    // The clock jumps by 61 seconds at a time, so a shorter limit could end the held request by
    // itself and let a new round out early.
    limits.requestTimeout = std::chrono::hours(1);
    http->SetLimits(limits);
    // The stall applies once, so the same request in the following round goes through.
    server->Faults().Set(GamePath(REFRESH_ONLY_PATH), Fault::Stall(std::chrono::minutes(10)), FaultRepeat::Once());
    hub->RefreshData();
    clock.Advance(std::chrono::seconds(61));
    ASSERT_TRUE(PumpUntil([this] { return server->Faults().StalledCount() == 1; }, std::chrono::seconds(5)));
    // Three more minutes come due while the request is held, and the frames pumped after each give
    // the hub its chance to start a round.
    for (int round = 0; round < 3; ++round) {
        clock.Advance(std::chrono::seconds(61));
        PumpFor(std::chrono::seconds(1));
    }
    EXPECT_EQ(SentTo(REFRESH_PATHS[0]), 1u) << "no second round behind the held one";
    // Fewer waiting requests than one round holds shows that the skipped rounds were not queued up
    // for later either.
    EXPECT_LT(http->QueuedRequests(), REFRESH_PATHS.size());

    server->Faults().ReleaseAll();
    // A round comes due each frame from now on; the first once the held one has ended goes out.
    ASSERT_TRUE(PumpUntil(
        [&] {
            clock.Advance(std::chrono::seconds(61));
            return SentTo(REFRESH_PATHS[0]) >= 2;
        },
        std::chrono::seconds(5)))
        << "the next round goes out once the last has ended";
}

} // namespace
