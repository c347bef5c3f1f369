/*
 * Checks what HttpUtility does once a reply is there: how the envelope is decoded, which callback
 * and notice follow, and what stops or revives the queue. A typical test serves a fixed reply,
 * queues requests, pumps, and then compares three records: replies for what callers got, notices
 * for what was raised to everyone, and the server's list of requests. A bad reply or a failing
 * callback must leave the queue running, while a kick-off or Termiate() must stop it.
 * RefreshDeviceNo() or a newly initialised client ends the kicked-off state.
 */
#include <gtest/gtest.h>

#include "HttpUtilityTest.h"
#include "base/RestartNotice.h"
#include "rooms/UDPClient.h"
#include "standin/Envelopes.h"
#include "transport/ZumiroData.h"

namespace {

using namespace std::chrono_literals;
using standin::Fault;
using standin::FaultRepeat;

class HttpUtilityReplyTest : public HttpUtilityTest {
protected:
    HttpUtilityReplyTest() {
        // The ids 1 and 2 tell the two replies apart in the tests that queue both.
        Serve("GET", "/first", {{"id", 1}});
        Serve("GET", "/next", {{"id", 2}});
    }

    // Queues "/first" with the given callback, then "/next", and runs both to their end.
    void QueueBoth(HttpUtility::DataCallback<SampleRecord> first) {
        Client().GetData<SampleRecord>("/first", "", "", {}, std::move(first));
        Client().GetData<SampleRecord>("/next", "", "", {}, Recording());
        // Waits for id 2 and not for a count, because the first callback need not record anything.
        // Callers that run this in a loop clear replies beforehand; an old id 2 would end the wait
        // at once.
        PumpUntil([&] { return !replies.empty() && replies.back().data.id == 2; }, WAIT_BOUND);
    }
};

TEST_F(HttpUtilityReplyTest, RaisesTheNoticeForEveryDecodedReplyAndCallsBack) {
    Client().GetData<SampleRecord>("/first", "", "", {}, Recording());
    ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    EXPECT_EQ(replies[0].code, 0);
    EXPECT_EQ(replies[0].message, "success");
    EXPECT_TRUE(replies[0].success);
    EXPECT_EQ(replies[0].data.id, 1);
    // A typed game reply is reported twice, to its caller and as one notice with the same code and
    // message.
    ASSERT_EQ(notices.Count(), 1u);
    EXPECT_EQ(notices.Last(), std::make_tuple(std::int64_t{0}, std::string("success")));
}

TEST_F(HttpUtilityReplyTest, TakesMessageAndFallsBackToMsg) {
    struct Case {
        const char* what;
        std::string reply;
        std::string expected;
    };
    // An empty, absent or null message counts as missing and msg takes its place; when both hold
    // text, message wins.
    const Case CASES[] = {
        {"message empty", R"({"success":false,"code":-1,"message":"","msg":"second"})", "second"},
        {"both", R"({"success":false,"code":-1,"message":"first","msg":"second"})", "first"},
        {"message absent", R"({"success":false,"code":-1,"msg":"second"})", "second"},
        {"message null", R"({"success":false,"code":-1,"message":null,"msg":"second"})", "second"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        replies.clear();
        ServeText("GET", "/text", c.reply);
        Client().GetData<SampleRecord>("/text", "", "", {}, Recording());
        ASSERT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
        EXPECT_EQ(replies[0].code, -1);
        EXPECT_EQ(replies[0].message, c.expected);
        EXPECT_FALSE(replies[0].success);
        EXPECT_EQ(SentTo("/text"), 1u) << "a 200 reply is final";
        // The count above expects exactly one request, so each case has to start from an empty
        // record.
        server->Requests().Clear();
    }
}

TEST_F(HttpUtilityReplyTest, AnUndecodableReplyRaisesMinus100AndTheQueueGoesOn) {
    struct Case {
        const char* what;
        std::string reply; // empty: the stand-in's garbage
    };
    // One wrong field spoils the whole reply, even when success and code are fine, as with the id
    // given as text. The last code exceeds the largest 64-bit integer, about 9.2e18, and is
    // refused rather than wrapped or clipped.
    const Case CASES[] = {
        {"garbage", ""},
        {"not an object", "[1,2]"},
        {"success of the wrong type", R"({"success":"yes","code":0})"},
        {"code of the wrong type", R"({"success":true,"code":"1"})"},
        {"message of the wrong type", R"({"success":true,"code":0,"message":5})"},
        {"data of the wrong shape", R"({"success":true,"code":0,"data":{"id":"one"}})"},
        {"code out of range", R"({"success":true,"code":99999999999999999999})"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        replies.clear();
        notices.Clear();
        bool isFirstCalled = false;
        if (c.reply.empty()) {
            Serve("GET", "/first", {{"id", 1}});
            // The handler stays valid here; the fault is what spoils its reply on the way out.
            server->Faults().Set(standin::StandinServer::GamePath("/first"), Fault::Garbage());
        } else {
            ServeText("GET", "/first", c.reply);
        }
        QueueBoth([&](std::int64_t, const std::string&, const SampleRecord&, bool) { isFirstCalled = true; });
        // The caller hears nothing of a reply that cannot be decoded; the notice takes the place
        // of the callback.
        EXPECT_FALSE(isFirstCalled);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].data.id, 2);
        // The reply to "/next" raises a notice too, so there may be more than one. The failure
        // came first and sits at index 0.
        ASSERT_GE(notices.Count(), 1u);
        EXPECT_EQ(std::get<0>(notices.At(0)), MotionCode::EXEC_ERROR);
        // The text is the full URL with its r, then a line break, then the cause.
        EXPECT_TRUE(std::get<1>(notices.At(0)).starts_with(server->GameApiUrl() + "/first?r="))
            << std::get<1>(notices.At(0));
        EXPECT_NE(std::get<1>(notices.At(0)).find('\n'), std::string::npos);
    }
}

TEST_F(HttpUtilityReplyTest, ACallbackThatFailsRaisesMinus100AndTheQueueGoesOn) {
    struct Case {
        const char* what;
        HttpUtility::DataCallback<SampleRecord> callback;
        std::string message;
    };
    // A callback may report failure by returning an error or by throwing, and may also return
    // nothing at all. Both kinds of failure must end in the same notice.
    const Case CASES[] = {
        {"reports an error",
         [](std::int64_t, const std::string&, const SampleRecord&, bool) -> Result<void> {
             return Error::Failed("login refused");
         },
         "login refused"},
        {"throws",
         [](std::int64_t, const std::string&, const SampleRecord&, bool) {
             throw std::runtime_error("broken handler");
         },
         "broken handler"},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        replies.clear();
        notices.Clear();
        QueueBoth(c.callback);
        ASSERT_EQ(replies.size(), 1u);
        ASSERT_EQ(notices.Count(), 3u); // the first reply, its failure, the next reply
        // The reply itself decoded well, so its normal notice is at index 0 and the callback's
        // failure follows at index 1.
        EXPECT_EQ(std::get<0>(notices.At(1)), MotionCode::EXEC_ERROR);
        EXPECT_TRUE(std::get<1>(notices.At(1)).ends_with("\n" + c.message));
    }
}

TEST_F(HttpUtilityReplyTest, AnErrorCallbackTakesOverTheFailureAlone) {
    // The fault lasts for every attempt, so repeating the request cannot rescue it.
    server->Faults().Set(standin::StandinServer::GamePath("/first"), Fault::Status(502), FaultRepeat::Always());
    std::vector<std::string> errors;
    Client().GetData<SampleRecord>("/first", "", "", {}, Recording(),
                                   [&](const std::string& error) { errors.push_back(error); });
    ASSERT_TRUE(PumpUntil([&] { return !errors.empty(); }, WAIT_BOUND));
    // The extra second gives a second error, a late reply or a notice time to appear before the
    // checks that there is none.
    PumpFor(1s);
    EXPECT_EQ(errors, std::vector<std::string>{"HTTP 502"});
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(notices.Count(), 0u);
}

TEST_F(HttpUtilityReplyTest, AHeartbeatWithRoleIdZeroStopsEveryLaterRequestSilently) {
    // A heartbeat with a role id other than 0 must change nothing.
    Messages::M0414_HeartbeatResp alive;
    alive.set_roleid(42);
    UDPClient::onHeartbeat.Raise(alive);
    EXPECT_FALSE(Client().IsKickedOff());

    // Queued before the kick-off but not yet sent, so it has to be dropped along with the one
    // queued afterwards.
    Client().GetData<SampleRecord>("/first", "", "", {}, Recording());
    Messages::M0414_HeartbeatResp elsewhere;
    elsewhere.set_roleid(0);
    UDPClient::onHeartbeat.Raise(elsewhere);
    Client().GetData<SampleRecord>("/next", "", "", {}, Recording());
    // There is no event to wait for when nothing should happen, so the test pumps for a fixed
    // time.
    PumpFor(5s);
    EXPECT_TRUE(Client().IsKickedOff());
    EXPECT_EQ(Client().QueuedRequests(), 0u);
    EXPECT_EQ(server->Requests().All().size(), 0u);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(notices.Count(), 0u);
}

TEST_F(HttpUtilityReplyTest, AnEnvelopeWithCodeOneReachesItsCallerAndStopsTheQueue) {
    // Code 1 is MotionCode::KICKOFF. Unlike the heartbeat, it comes as the answer to a request, so
    // that caller still gets its reply before the queue stops.
    server->GameApi().Add("GET", "/first", [](const standin::ApiRequest&) {
        return standin::MotionData::Fail(1, "signed in elsewhere");
    });
    Client().GetData<SampleRecord>("/first", "", "", {}, Recording());
    Client().GetData<SampleRecord>("/next", "", "", {}, Recording());
    PumpFor(5s);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].code, MotionCode::KICKOFF);
    EXPECT_EQ(replies[0].message, "signed in elsewhere");
    EXPECT_TRUE(Client().IsKickedOff());
    EXPECT_EQ(SentTo("/next"), 0u);
}

TEST_F(HttpUtilityReplyTest, TerminatingEndsTheRequestInFlightAndEveryLaterOneWithoutCallback) {
    server->Faults().Set(standin::StandinServer::GamePath("/first"), Fault::Stall(std::chrono::seconds(5)));
    Client().GetData<SampleRecord>("/first", "", "", {}, Recording());
    // Waits until the server holds the request; otherwise Termiate() would catch it in the queue
    // and not in flight.
    ASSERT_TRUE(PumpUntil([&] { return server->Faults().StalledCount() == 1; }, WAIT_BOUND));
    Client().Termiate();
    Client().GetData<SampleRecord>("/next", "", "", {}, Recording());
    // Moves the server's clock past the five-second stall, so the held reply is released and the
    // client has to ignore it.
    serverClock.Advance(6s);
    PumpFor(5s);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(notices.Count(), 0u);
    EXPECT_EQ(SentTo("/next"), 0u);
    EXPECT_FALSE(Client().IsAlive());
}

TEST_F(HttpUtilityReplyTest, AnAccountReplyIsDeliveredWholeWithoutANotice) {
    server->AccountApi().Add("GET", "/games/refresh", [](const standin::ApiRequest&) {
        // A failed envelope sent with HTTP status 200, so the two kinds of success can be told
        // apart below.
        standin::ZumiroData envelope = standin::ZumiroData::Fail({{"id", 9}, {"name", "nine"}});
        return envelope;
    });
    std::vector<std::tuple<std::int64_t, std::string, ZumiroData<SampleRecord>, bool>> received;
    Client().ZumiroGet<ZumiroData<SampleRecord>>(
        "/games/refresh", "", "credential", ContentType::FORM_DATA, {},
        [&](std::int64_t code, const std::string& message, const ZumiroData<SampleRecord>& record, bool success) {
            received.emplace_back(code, message, record, success);
        });
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }, WAIT_BOUND));
    const auto& [code, message, record, success] = received[0];
    // For an account request, code and success describe the transfer: 200 and true, although the
    // envelope has status 0. The caller has to ask record.Success() for the outcome itself.
    EXPECT_EQ(code, 200);
    EXPECT_EQ(message, "success");
    EXPECT_TRUE(success);
    EXPECT_EQ(record.status, 0);
    EXPECT_FALSE(record.Success());
    EXPECT_EQ(record.data.name, "nine");
    EXPECT_EQ(notices.Count(), 0u);
}

TEST_F(HttpUtilityReplyTest, APlainRequestHandsOverTheReplyText) {
    ServeText("POST", "/plain", "just text");
    std::vector<std::tuple<std::int64_t, std::string, bool>> received;
    // This overload decodes nothing: text that is not JSON still counts as success, and the code
    // is the HTTP status, not one from an envelope.
    Client().PostData(
        "/plain", "{}", "", ContentType::JSON, {},
        [&](std::int64_t code, const std::string& text, bool success) { received.emplace_back(code, text, success); });
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }, WAIT_BOUND));
    EXPECT_EQ(received[0], std::make_tuple(std::int64_t{200}, std::string("just text"), true));
}

TEST_F(HttpUtilityReplyTest, SigningInAgainAfterAKickOffLetsRepliesFlow) {
    struct Case {
        const char* what;
        void (*kickOff)(HttpUtility&);
    };
    const Case CASES[] = {
        {"a heartbeat of role 0",
         [](HttpUtility&) {
             // An unset number reads as 0 in protobuf, so this equals a heartbeat with role id 0.
             Messages::M0414_HeartbeatResp elsewhere;
             UDPClient::onHeartbeat.Raise(elsewhere);
         }},
        {"the reply code of a kick-off",
         [](HttpUtility&) { HttpUtility::NoticeReply(MotionCode::KICKOFF, "elsewhere"); }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        replies.clear();
        c.kickOff(Client());
        // Without this check the case would pass even if the kick-off had done nothing.
        ASSERT_TRUE(Client().IsKickedOff());
        HttpUtility::RefreshDeviceNo(); // as every sign-in does before its request
        EXPECT_FALSE(Client().IsKickedOff());
        Client().GetData<SampleRecord>("/first", "", "", {}, Recording());
        // The same client object delivers again; no restart is needed after signing in.
        EXPECT_TRUE(PumpUntil([&] { return !replies.empty(); }, WAIT_BOUND));
    }
}

TEST_F(HttpUtilityReplyTest, ARestartMakesAFreshClientThatIsNoLongerKickedOff) {
    Messages::M0414_HeartbeatResp elsewhere;
    elsewhere.set_roleid(0);
    UDPClient::onHeartbeat.Raise(elsewhere);
    ASSERT_TRUE(Client().IsKickedOff());
    RestartNotice().Raise();
    Step(2);
    EXPECT_FALSE(HttpUtility::IsValid());
    // The old client is no longer valid after the restart, so the checks use the reference
    // returned here.
    HttpUtility& fresh = HttpUtility::Initialize();
    EXPECT_FALSE(fresh.IsKickedOff());
    EXPECT_TRUE(fresh.IsAlive());
}

} // namespace
