/*
 * Drives the client against a local test server that fails on purpose, and checks how often, when
 * and in which order requests are sent. A test sets a fault for a path, queues requests, then
 * pumps engine frames until replies arrive. Results are read from the recorded replies, the
 * failure notices and the server's list of requests. Real time for the client and time for the
 * server's stalls are separate clocks, so a test can let one side run out while the other stands
 * still.
 */
#include <set>

#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "platform/core/Clocks.h"
#include "support/ScopedClock.h"

namespace {

using namespace std::chrono_literals;
using standin::Fault;
using standin::FaultRepeat;

const std::string PATH = "/friend/list";
// The path as the server sees it, with what GamePath makes of PATH; faults and recorded requests
// are looked up by this one, while the client is given PATH.
const std::string WIRE_PATH = standin::StandinServer::GamePath(PATH);

class HttpUtilityAttemptsTest : public HttpUtilityTest {
protected:
    // The good reply is in place from the start, so an attempt succeeds as soon as a fault has
    // used up its repeats.
    HttpUtilityAttemptsTest() { Serve("GET", PATH, {{"id", 7}, {"name", "seven"}}); }

    std::vector<standin::RecordedRequest> Sent() const { return server->Requests().ForPath(WIRE_PATH); }
};

TEST_F(HttpUtilityAttemptsTest, RepeatsAGetWithTheSameUrlAndAPostWithANewR) {
    Serve("POST", PATH, {{"id", 7}});
    for (const char* method : {"GET", "POST"}) {
        SCOPED_TRACE(method);
        replies.clear();
        server->Requests().Clear();
        // Two failures leave the third attempt to succeed, which is why three requests are
        // expected below.
        server->Faults().Set(WIRE_PATH, Fault::Status(500), FaultRepeat::Times(2));
        if (std::string(method) == "GET")
            Client().GetData<SampleRecord>(PATH, "a=1", "", {}, Recording());
        else
            Client().PostData<SampleRecord>(PATH, "{\"a\":1}", "", ContentType::JSON, {}, Recording());
        ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
        EXPECT_TRUE(replies[0].success);
        EXPECT_EQ(replies[0].data.id, 7);
        const std::vector<standin::RecordedRequest> sent = Sent();
        ASSERT_EQ(sent.size(), 3u);
        std::set<std::string> rs;
        // A GET carries r in its query and a POST carries it in its body. The set drops
        // duplicates, so its size tells how many different values were sent: 1 for three equal
        // GETs, 3 for three POST bodies that differ only in r.
        for (const standin::RecordedRequest& request : sent)
            rs.insert(std::string(method) == "GET" ? request.query.find("r")->second : request.body);
        EXPECT_EQ(rs.size(), std::string(method) == "GET" ? 1u : 3u);
    }
}

TEST_F(HttpUtilityAttemptsTest, MakesThreeAttemptsOneSecondApartAndReportsTheLastSecondLater) {
    server->Faults().Set(WIRE_PATH, Fault::Status(503), FaultRepeat::Always());
    const double start = Now();
    Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
    struct Check {
        double at; // seconds after the request was queued
        std::size_t sent;
    };
    // Attempts go out at about 0, 1 and 2 seconds. The check at 2.95 shows that the third failure
    // is not reported when it happens but only after one more wait, near 3 seconds.
    for (const Check& check : {Check{0.5, 1}, Check{1.5, 2}, Check{2.5, 3}, Check{2.95, 3}}) {
        PumpUntil([&] { return Now() - start >= check.at; }, WAIT_BOUND);
        EXPECT_EQ(Sent().size(), check.sent) << "at " << check.at;
        EXPECT_TRUE(replies.empty());
    }
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    // Three 1 s waits, plus the few frames each loopback transfer takes.
    EXPECT_GE(replies[0].at - start, 3.0);
    EXPECT_LT(replies[0].at - start, 3.6);
    EXPECT_EQ(replies[0].code, 503);
    EXPECT_FALSE(replies[0].success);
    EXPECT_EQ(replies[0].data.id, 0);
    // Three failed attempts make one notice, raised for the request as a whole.
    ASSERT_EQ(notices.Count(), 1u);
    EXPECT_EQ(std::get<0>(notices.Last()), 503);
    EXPECT_TRUE(std::get<1>(notices.Last()).starts_with(server->GameApiUrl() + PATH + "?r="));
    EXPECT_TRUE(std::get<1>(notices.Last()).ends_with("\nHTTP 503"));
    // Waits well beyond another gap to show that no fourth attempt follows the report.
    PumpFor(3s);
    EXPECT_EQ(Sent().size(), 3u);
}

// The gap is the server's time: an engine that runs fast (or slow) does not change it.
TEST_F(HttpUtilityAttemptsTest, KeepsTheAttemptsASecondApartInRealTimeWhateverTheEnginePace) {
    ManualRealClock clock;
    // From here the client's real time moves only through clock.Advance, while Pump moves engine
    // time alone.
    ScopedRealClock realTime(clock);
    server->Faults().Set(WIRE_PATH, Fault::Status(503), FaultRepeat::Always());
    Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return Sent().size() == 1; }, WAIT_BOUND));
    for (std::size_t attempt = 2; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        Pump(300); // ten seconds of engine time, no real time
        EXPECT_EQ(Sent().size(), attempt - 1);
        // One millisecond short of the gap must not release the next attempt; the single
        // millisecond added below completes it.
        clock.Advance(999ms);
        Pump(5);
        EXPECT_EQ(Sent().size(), attempt - 1);
        clock.Advance(1ms);
        EXPECT_TRUE(PumpUntil([&] { return Sent().size() == attempt; }, WAIT_BOUND));
    }
    // The wait after the last attempt follows the same clock, so engine frames alone do not bring
    // the report either.
    Pump(300);
    EXPECT_TRUE(replies.empty());
    clock.Advance(1s);
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    EXPECT_EQ(replies[0].code, 503);
    EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(HttpUtilityAttemptsTest, ReportsATransferThatBreaksOffAsStatus400) {
    struct Case {
        const char* what;
        Fault fault;
    };
    // Neither case yields a complete reply, so there is no usable status from the server and the
    // client reports its own 400 for both.
    for (const Case& c : {Case{"dropped", Fault::Drop()}, Case{"truncated", Fault::Truncate()}}) {
        SCOPED_TRACE(c.what);
        replies.clear();
        notices.Clear();
        server->Faults().Set(WIRE_PATH, c.fault, FaultRepeat::Always());
        Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
        ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
        EXPECT_EQ(replies[0].code, MotionCode::HTTP_ERROR);
        EXPECT_FALSE(replies[0].success);
        ASSERT_EQ(notices.Count(), 1u);
        EXPECT_EQ(std::get<0>(notices.Last()), 400);
    }
}

TEST_F(HttpUtilityAttemptsTest, RetriesATruncatedReplyAndDeliversTheWholeOne) {
    // The fault hits the first attempt only. The cut reply must be treated as a failed transfer
    // and sent again, not handed to the decoder.
    server->Faults().Set(WIRE_PATH, Fault::Truncate(), FaultRepeat::Once());
    Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    EXPECT_TRUE(replies[0].success);
    EXPECT_EQ(replies[0].data.name, "seven");
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(HttpUtilityAttemptsTest, AStalledServerIsATransportFailureAfterTheBoundAndIsRetried) {
    ManualRealClock clock;
    ScopedRealClock realTime(clock);
    // The server's clock is never advanced in this test, so the 30 s stall cannot end by itself;
    // only the client's own timeout can free the queue.
    server->Faults().Set(WIRE_PATH, Fault::Stall(std::chrono::seconds(30)), FaultRepeat::Once());
    Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
    Serve("GET", "/behind", {{"id", 2}});
    Client().GetData<SampleRecord>("/behind", "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT_BOUND));
    Pump(60); // two seconds of engine time: the queue holds, nothing behind it is sent
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(SentTo("/behind"), 0u);

    // One second past the limit, so the result does not hang on whether the comparison includes
    // the limit itself.
    clock.Advance(Client().GetLimits().requestTimeout + 1s);
    // Real time goes on with the frames from here, for the gap before the second attempt.
    ASSERT_TRUE(PumpUntil(
        [&] {
            clock.Advance(33ms);
            return replies.size() == 2;
        },
        WAIT_BOUND));
    EXPECT_TRUE(replies[0].success);
    EXPECT_EQ(replies[0].data.id, 7);
    // The request behind is answered second: a retry keeps its place at the head of the queue and
    // is not put at the end.
    EXPECT_EQ(replies[1].data.id, 2);
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(HttpUtilityAttemptsTest, SendsOneRequestAtATimeInQueueOrder) {
    // Holding the first request open gives the other two every chance to overtake it.
    server->Faults().Set(WIRE_PATH, Fault::Stall(std::chrono::seconds(5)), FaultRepeat::Once());
    Serve("GET", "/second", {{"id", 2}});
    Serve("POST", "/third", {{"id", 3}});
    Client().GetData<SampleRecord>(PATH, "", "", {}, Recording());
    Client().GetData<SampleRecord>("/second", "", "", {}, Recording());
    Client().PostData<SampleRecord>("/third", "{}", "", ContentType::JSON, {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT_BOUND));
    Pump(10);
    EXPECT_EQ(SentTo("/second") + SentTo("/third"), 0u);
    // The stall is measured on the server's clock; 6 s is past its 5 s and lets the first reply
    // out.
    serverClock.Advance(6s);
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 3; }, WAIT_BOUND));
    EXPECT_EQ(replies[0].data.id, 7);
    EXPECT_EQ(replies[1].data.id, 2);
    EXPECT_EQ(replies[2].data.id, 3);
    const std::vector<standin::RecordedRequest> all = server->Requests().All();
    // Exactly three requests also shows that the long stall was not taken for a failure and
    // repeated.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].path, standin::StandinServer::GamePath("/second"));
}

TEST_F(HttpUtilityAttemptsTest, FailsAReplyLongerThanTheBoundWithoutHoldingIt) {
    Serve("GET", "/huge", {{"id", 1}, {"name", std::string(5000, 'h')}});
    // Takes a copy and changes one field, so the other limits, such as the timeouts, keep their
    // values when it is set again.
    HttpUtility::Limits limits = Client().GetLimits();
    limits.maxReplyBytes = 1000;
    Client().SetLimits(limits);
    Client().GetData<SampleRecord>("/huge", "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    // The name alone is 5000 bytes against a limit of 1000. Going over it counts as a broken
    // transfer, so it gets the 400 and, as checked below, the same three attempts.
    EXPECT_EQ(replies[0].code, 400);
    EXPECT_FALSE(replies[0].success);
    EXPECT_EQ(SentTo("/huge"), 3u);
}

} // namespace
