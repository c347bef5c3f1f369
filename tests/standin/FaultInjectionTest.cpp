/*
 * Arms faults on one request path of a running server and checks what a client then receives, for
 * one hit, for a fixed number and for as long as the fault stays armed. Replies that must be
 * judged byte by byte are fetched through RawHttp, the others through httplib. Where a reply is
 * held back, the request runs on a second thread while the test thread waits until it is stalled,
 * and only then moves the clock, releases it or stops the server.
 */
#include <chrono>
#include <future>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "RawHttp.h"
#include "standin/VersionService.h"
#include "support/Standin.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using standin::Fault;
using standin::FaultRepeat;
using standin::StandinServer;

// Requests and faults use the full path, while the handler below is registered as "/friend/list"
// without the "/api" part.
const std::string PATH = "/api/friend/list";
constexpr std::chrono::seconds WAIT_BOUND{10}; // bounds only a broken test

class FaultInjectionTest : public ::testing::Test {
protected:
    FaultInjectionTest() {
        standin.Server().GameApi().Add("GET", "/friend/list", [](const standin::ApiRequest&) {
            return standin::MotionData::Ok(json::array({1, 2, 3}));
        });
    }

    // Whether a request of the path got the whole, well-formed reply.
    bool AnswersNormally() {
        // A reply without Content-Length fails here, because an empty optional never equals a
        // size. json::accept runs before json::parse, which would throw on a malformed body
        // instead of yielding false.
        const RawReply reply = RawHttp::Get(standin.Server().Port(), PATH);
        return reply.Head().rfind("HTTP/1.1 200", 0) == 0 && reply.ContentLength() == reply.Body().size() &&
               json::accept(reply.Body()) && json::parse(reply.Body())["data"] == json::array({1, 2, 3});
    }

    Standin standin{{.fixturesDir = Standin::ShippedFixtures()}};
};

// One row per way of spoiling a reply. showsFault is a plain function pointer, so the lambdas in
// the table must not capture anything.
struct FaultCase {
    const char* what;
    Fault fault;
    bool (*showsFault)(const RawReply& reply);
};

const FaultCase FAULT_CASES[] = {
    {"status", Fault::Status(503), [](const RawReply& r) { return r.Head().rfind("HTTP/1.1 503", 0) == 0; }},
    {"drop", Fault::Drop(), [](const RawReply& r) { return r.bytes.empty(); }},
    {"truncate", Fault::Truncate(),
     [](const RawReply& r) {
         // Content-Length must be present and larger than what came: an empty optional compares
         // less than any size. The body must not be empty either, which tells a cut reply from one
         // that ends after its headers.
         return r.Head().rfind("HTTP/1.1 200", 0) == 0 && r.ContentLength() > r.Body().size() && !r.Body().empty();
     }},
    {"garbage", Fault::Garbage(),
     [](const RawReply& r) { return r.Head().rfind("HTTP/1.1 200", 0) == 0 && !json::accept(r.Body()); }},
};

TEST_F(FaultInjectionTest, AFaultArmedOnceHitsOneRequestAndThenTheServerAnswersNormally) {
    for (const FaultCase& c : FAULT_CASES) {
        SCOPED_TRACE(c.what);
        // Every round arms the same path again, which works because the round before used up its
        // single hit.
        standin.Server().Faults().Set(PATH, c.fault, FaultRepeat::Once());
        EXPECT_TRUE(c.showsFault(RawHttp::Get(standin.Server().Port(), PATH)));
        EXPECT_TRUE(AnswersNormally());
    }
    // The count carries on across Set calls: four rows hit once each give 4, and the four normal
    // answers in between add nothing.
    EXPECT_EQ(standin.Server().Faults().HitCount(PATH), 4);
}

TEST_F(FaultInjectionTest, AFaultArmedAlwaysHitsEveryRequestUntilCleared) {
    for (const FaultCase& c : FAULT_CASES) {
        SCOPED_TRACE(c.what);
        standin.Server().Faults().Set(PATH, c.fault, FaultRepeat::Always());
        for (int attempt = 0; attempt < 3; ++attempt)
            EXPECT_TRUE(c.showsFault(RawHttp::Get(standin.Server().Port(), PATH)));
        // An Always fault does not run out, so it has to be cleared before a normal answer can be
        // expected.
        standin.Server().Faults().Clear(PATH);
        EXPECT_TRUE(AnswersNormally());
    }
}

TEST_F(FaultInjectionTest, AFaultArmedForTwoRequestsLetsTheThirdThrough) {
    standin.Server().Faults().Set(PATH, Fault::Status(502), FaultRepeat::Times(2));
    httplib::Client client = standin.Client();
    std::vector<int> statuses;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const httplib::Result result = client.Get(PATH);
        // A request without any reply is recorded as -1, so the comparison below shows which
        // attempt failed instead of dereferencing an empty result.
        statuses.push_back(result ? result->status : -1);
    }
    EXPECT_EQ(statuses, (std::vector<int>{502, 502, 200}));
}

TEST_F(FaultInjectionTest, AFaultHitsOnlyItsOwnPath) {
    standin.Server().Faults().Set(PATH, Fault::Status(500), FaultRepeat::Always());
    const httplib::Result check = standin.PostVersionCheck("3.2.2");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->status, 200);
    // Zero hits show that the armed fault on PATH was not charged to the version check.
    EXPECT_EQ(standin.Server().Faults().HitCount(standin::VersionService::PATH), 0);
}

TEST_F(FaultInjectionTest, AStallHoldsTheReplyUntilTheClockHasMovedOn) {
    for (FaultRepeat repeat : {FaultRepeat::Once(), FaultRepeat::Always()}) {
        SCOPED_TRACE(repeat.times == 0 ? "always" : "once");
        standin.Server().Faults().Set(PATH, Fault::Stall(1500ms), repeat);
        for (int attempt = 0; attempt < 2; ++attempt) {
            // With Once only attempt 0 stalls and attempt 1 must pass without the clock being
            // moved; with Always, where times is 0, both stall.
            const bool stalls = attempt == 0 || repeat.times == 0;
            // The future from std::async waits in its destructor, so even a failed ASSERT ends the
            // request thread before the fixture it uses is destroyed.
            auto reply = std::async(std::launch::async, [this] { return AnswersNormally(); });
            if (stalls) {
                // Without this wait the clock could be advanced before the request is held, and
                // the stall would then start from the later time.
                ASSERT_TRUE(standin.Server().Faults().WaitForStalled(1, WAIT_BOUND));
                EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);
                standin.Clock().Advance(1500ms);
            }
            ASSERT_EQ(reply.wait_for(WAIT_BOUND), std::future_status::ready);
            EXPECT_TRUE(reply.get());
            EXPECT_EQ(standin.Server().Faults().StalledCount(), 0);
        }
        standin.Server().Faults().Clear(PATH);
    }
}

TEST_F(FaultInjectionTest, SilenceSendsPartOfTheReplyThenHoldsTheConnectionUntilReleased) {
    // Nothing advances the clock in this test, so only ReleaseHeld can end the silence.
    standin.Server().Faults().Set(PATH, Fault::Silence(Fault::MAX_STALL), FaultRepeat::Always());
    // Released stalls end only those held then: the second request is held again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        auto reply = std::async(std::launch::async, [this] { return RawHttp::Get(standin.Server().Port(), PATH); });
        ASSERT_TRUE(standin.Server().Faults().WaitForStalled(1, WAIT_BOUND));
        EXPECT_EQ(reply.wait_for(0s), std::future_status::timeout);

        standin.Server().Faults().ReleaseHeld();
        ASSERT_EQ(reply.wait_for(WAIT_BOUND), std::future_status::ready);
        const RawReply cut = reply.get();
        EXPECT_EQ(cut.Head().rfind("HTTP/1.1 200", 0), 0u);
        EXPECT_FALSE(cut.Body().empty());
        // The head promises the full length but the body stays shorter, so releasing a silent
        // reply ends it without sending the rest.
        EXPECT_GT(cut.ContentLength(), cut.Body().size());
    }
    standin.Server().Faults().Clear(PATH);
    EXPECT_TRUE(AnswersNormally());
}

TEST_F(FaultInjectionTest, StoppingTheServerEndsAStallThatTheClockNeverEnds) {
    standin.Server().Faults().Set(PATH, Fault::Stall(Fault::MAX_STALL), FaultRepeat::Always());
    auto reply = std::async(std::launch::async, [this] { return RawHttp::Get(standin.Server().Port(), PATH); });
    ASSERT_TRUE(standin.Server().Faults().WaitForStalled(1, WAIT_BOUND));

    // The clock stands still and nothing is released, so Stop alone has to end the stall. Only the
    // end of the request is checked, not what it received.
    standin.Server().Stop();
    EXPECT_EQ(reply.wait_for(WAIT_BOUND), std::future_status::ready);
    EXPECT_EQ(standin.Server().Faults().StalledCount(), 0);
}

TEST(FaultTest, KeepsStallsWithinTheirBound) {
    // One hour is cut down to MAX_STALL, while 250 ms lies within the bound and stays as it is.
    EXPECT_EQ(Fault::Stall(std::chrono::hours(1)).stall, Fault::MAX_STALL);
    EXPECT_EQ(Fault::Stall(250ms).stall, 250ms);
}

} // namespace
