#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "devices/FitnessDevice.h"
#include "loading/ResourceManager.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "shell/LoginTest.h"
#include "shell/WexoLogin.h"
#include "standin/Envelopes.h"
#include "standin/LoginRoutes.h"
#include "support/LogCapture.h"
#include "support/UnreadableReplies.h"

namespace {

using standin::Fault;
using standin::FaultRepeat;
using standin::LoginRoutes;

// Gives "<absent>" for a header that was not sent, so a test can tell it from one sent with an
// empty value.
std::string Header(const standin::RecordedRequest& request, const std::string& name) {
    auto found = request.headers.find(name);
    return found == request.headers.end() ? std::string("<absent>") : found->second;
}

class WexoLoginSignInTest : public LoginTest {
protected:
    // Null as long as no role is signed in, which the failure tests check; a test that reads
    // through it asserts it first.
    const RoleInfo* Current() const { return AccountManager::Instance()->Current(); }
    // Counts one request of the data load to tell whether the load ran: 1 after a full sign-in, 0
    // when the chain broke earlier.
    std::size_t DataLoads() const { return GameRequests("/config/getDate").size(); }
};

TEST_F(WexoLoginSignInTest, SignsInThePartnerAccountLoadsItsDataAndFinishes) {
    LogCapture log;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->RoleID(), ROLE_ID);
    EXPECT_EQ(Current()->userName, "晨风骑士");
    EXPECT_EQ(AccountManager::Instance()->Token(), IssuedToken(PARTNER_ID));
    EXPECT_FALSE(AccountManager::Instance()->Token().empty());

    // The partner account is asked for by the host's id, with no credential.
    const std::vector<standin::RecordedRequest> lookups = AccountRequests("/quenlo");
    ASSERT_EQ(lookups.size(), 1u);
    EXPECT_EQ(lookups[0].method, "GET");
    EXPECT_EQ(Header(lookups[0], "uuid"), PARTNER_ID);
    EXPECT_EQ(Header(lookups[0], "authorization"), "<absent>");
    EXPECT_EQ(Header(lookups[0], "content-type"), "application/x-www-form-urlencoded");

    // The game login carries the partner record completed with this run's device number.
    const std::vector<standin::RecordedRequest> logins = GameRequests("/role/quenLoLogin");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Header(logins[0], "authorization"), "<absent>");
    // The value() calls below fall back to "" for a missing key, so a field left out shows up as a
    // mismatch and not as an exception.
    const nlohmann::json body = nlohmann::json::parse(logins[0].body);
    EXPECT_EQ(body.value("id", ""), PARTNER_ID);
    EXPECT_EQ(body.value("uid", ""), PARTNER_ID);
    EXPECT_EQ(body.value("otherKey", ""), "zumiro");
    EXPECT_EQ(body.value("deviceNum", ""), HttpUtility::deviceNo);
    EXPECT_FALSE(HttpUtility::deviceNo.empty());
    EXPECT_EQ(body.value("nickname", ""), "晨风骑士");

    // The role with the issued token, then the data hub's initial load.
    const std::vector<standin::RecordedRequest> roles = GameRequests("/role");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(Header(roles[0], "authorization"), IssuedToken(PARTNER_ID));
    EXPECT_EQ(DataLoads(), 1u);
    EXPECT_EQ(GameRequests("/equipment/status/10001").size(), 1u);

    // The partner host bike has no sensors to reconnect.
    EXPECT_TRUE(log.Contains("蓝牙: Connect Skip"));
}

TEST_F(WexoLoginSignInTest, TheHostsBikeFindsItsModelAndTheCoursesRideByItsPowerTable) {
    ResourceManager::Initialize().Select(server->ResourceRoot(), "3.2.2");
    ConfigManager& configs = ConfigManager::Initialize();
    // The tables are loaded before the login is added, as the checks below read the power table
    // and the courses from them.
    configs.LoadData({}, {});
    ASSERT_TRUE(PumpUntil([&] { return configs.IsLoaded(); }, WAIT_BOUND));
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());
    ASSERT_EQ(finished, 1);

    // The simulated host's bike is a unit the hardware catalogue knows, with a power table.
    ASSERT_NE(FitnessDevice::Instance(), nullptr);
    const std::string model = FitnessDevice::Instance()->DeviceType();
    EXPECT_EQ(model, "WX-S1");
    const Configs::FtpGroup* table = configs.DictFtp().Find(model);
    ASSERT_NE(table, nullptr);
    ASSERT_NE(Current(), nullptr);
    const float riderFtp = Current()->FTP();
    // With an FTP of 0 the watts of every step would be 0 too, and the comparison would say
    // nothing about the rider.
    ASSERT_GT(riderFtp, 0);
    int fromTable = 0;
    for (const Configs::CourseDataConfig& course : configs.DictCourseData()) {
        for (const Configs::CourseStepConfig& step : course.Steps()) {
            SCOPED_TRACE(course.CourseID() + " step " + std::to_string(step.courseStep));
            // A step's FTP is a percentage of the rider's own: 80 for a rider with an FTP of 200
            // gives 80 * 200 * 0.01 = 160 watts.
            const float watt = step.FTP() * riderFtp * 0.01f;
            EXPECT_EQ(step.BodyObstacle(), table->GetLoadLevel(step.Cadence(), watt, step.LiveObstacle()));
            // Adds 1 for a step whose level differs from its LiveObstacle. The sum must end above
            // 0, or the loop would also pass with no courses at all, or with a table that only
            // hands LiveObstacle back.
            fromTable += step.BodyObstacle() != step.LiveObstacle();
        }
    }
    EXPECT_GT(fromTable, 0) << "some step sets a level of its own for this rider and bike";
}

TEST_F(WexoLoginSignInTest, AnAccountWithoutARoleFailsWithTheServersMessageAndLoadsNothing) {
    Host().accountId = PARTNER_WITHOUT_ROLE;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 0);
    EXPECT_EQ(failures, std::vector<std::string>{LoginRoutes::NO_ROLE_MESSAGE});
    EXPECT_EQ(Current(), nullptr);
    // The role was asked for once, so the game login had gone through and it is the role step that
    // fails here.
    EXPECT_EQ(GameRequests("/role").size(), 1u);
    EXPECT_EQ(DataLoads(), 0u);
}

TEST_F(WexoLoginSignInTest, ARefusedGameSignInFailsWithItsTextAndGoesNoFurther) {
    struct Case {
        const char* what;
        const char* partner;
        bool isServed; // the login reply below replaces the stand-in's own
        nlohmann::ordered_json reply;
        std::int64_t code;
        const char* message;
        const char* expected;
    };
    const Case CASES[] = {
        {"an account the server refuses", PARTNER_REFUSED, false, nullptr, 0, "", "该账号已被停用"},
        {"a refusal code",
         PARTNER_ID,
         true,
         {{"flag", true}, {"token", "t"}, {"uuid", "u"}},
         -1,
         "设备未授权",
         "设备未授权"},
        {"no token",
         PARTNER_ID,
         true,
         {{"flag", true}, {"token", ""}, {"uuid", "u"}},
         0,
         "success",
         AccountManager::TOKEN_IS_EMPTY},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // The request log and the results add up over the rounds, so they are cleared for the
        // counts below to belong to this case alone.
        server->Requests().Clear();
        finished = 0;
        failures.clear();
        Host().accountId = c.partner;
        if (c.isServed)
            ServeGame("POST", "/role/quenLoLogin", c.code == 0, c.code, c.message, c.reply);
        Login& login = AddLogin<WexoLogin>();
        ASSERT_TRUE(PumpUntilEnded());

        EXPECT_EQ(finished, 0);
        EXPECT_EQ(failures, std::vector<std::string>{c.expected});
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(GameRequests("/role").size(), 0u);
        EXPECT_EQ(DataLoads(), 0u);
        // The next round adds a login of its own, so this one is removed first and a step is run
        // before going on.
        Object::Destroy(login.gameObject());
        Step();
    }
}

TEST_F(WexoLoginSignInTest, TheServersRefusalReachesTheReplyNoticeWithCodeMinusOne) {
    Host().accountId = PARTNER_REFUSED;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    bool isNoticed = false;
    // One matching notice is enough; others may stand before or after it.
    for (const auto& [code, message] : notices.All())
        isNoticed = isNoticed || (code == -1 && message == "该账号已被停用");
    EXPECT_TRUE(isNoticed);
}

TEST_F(WexoLoginSignInTest, APartnerAccountTheServerDoesNotKnowFailsBeforeTheGameLogin) {
    // An id without an account: the lookup is sent and answered, but the game login must not
    // follow.
    Host().accountId = "99999";
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(failures, std::vector<std::string>{WexoLogin::NO_PARTNER_ACCOUNT});
    EXPECT_EQ(AccountRequests("/quenlo").size(), 1u);
    EXPECT_EQ(GameRequests("/role/quenLoLogin").size(), 0u);
}

TEST_F(WexoLoginSignInTest, WithoutThePartnerAppTheSignInFailsAtOnce) {
    // The world without the partner app has to be in place before the login is added, since the
    // sign-in asks the host for its id.
    sim::SimWorld world = sim::SimWorld::Default();
    world.host.isInstalled = false;
    ResetAndroid(world);
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    // The bridge answers "0" for a host it cannot reach; the account server knows no such id.
    EXPECT_EQ(failures, std::vector<std::string>{WexoLogin::NO_PARTNER_ACCOUNT});
    ASSERT_EQ(AccountRequests("/quenlo").size(), 1u);
    EXPECT_EQ(Header(AccountRequests("/quenlo")[0], "uuid"), "0");
    EXPECT_LT(Now(), 10.0);
}

TEST_F(WexoLoginSignInTest, AHostThatNeverAnswersItsInitStillSignsIn) {
    // The host stays silent, so the sign-in has to move on without its answer, and the bound on
    // finishedAt below keeps that wait under 30.
    Host().initAnswer = sim::HostSettings::InitAnswer::Never;
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(failures.empty());
    EXPECT_LT(finishedAt, 30.0);
}

TEST_F(WexoLoginSignInTest, AFailedPartnerAccountRequestEndsTheSignInWithinItsBound) {
    struct Case {
        const char* what;
        Fault fault;
        const char* expected; // empty: the client's own error text
    };
    const Case CASES[] = {
        {"server error", Fault::Status(500), ""},
        {"dropped connection", Fault::Drop(), ""},
        {"stalled server", Fault::Stall(std::chrono::seconds(30)), ""},
        {"unreadable reply", Fault::Garbage(), WexoLogin::UNREADABLE_REPLY},
    };
    HttpUtility::Limits limits;
    // Far shorter than the 30 s stall among the cases, so that case ends by this limit and not by
    // the server's late answer.
    limits.requestTimeout = std::chrono::milliseconds(300);
    http->SetLimits(limits);
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        server->Requests().Clear();
        finished = 0;
        failures.clear();
        // The fault is set to repeat, so a second request for the same path would meet it too;
        // ClearAll below lifts it before the next case sets its own.
        server->Faults().Set(standin::StandinServer::AccountPath("/quenlo"), c.fault, FaultRepeat::Always());
        Login& login = AddLogin<WexoLogin>();
        ASSERT_TRUE(PumpUntilEnded());

        EXPECT_EQ(finished, 0);
        // An assertion and not an expectation, because failures[0] is read right after it.
        ASSERT_EQ(failures.size(), 1u);
        // Looks at the first character: "" ends at once and counts as false, so for those cases
        // some text is required but its wording is left open.
        if (*c.expected)
            EXPECT_EQ(failures[0], c.expected);
        else
            EXPECT_FALSE(failures[0].empty());
        EXPECT_EQ(GameRequests("/role/quenLoLogin").size(), 0u);
        server->Faults().ClearAll();
        Object::Destroy(login.gameObject());
        Step();
    }
}

TEST_F(WexoLoginSignInTest, AnUnreadableGameLoginReplyEndsTheSignIn) {
    // The partner lookup still works here and only the game login's reply is spoilt, so the
    // failure comes one step later than in the test of the partner account request.
    server->Faults().Set(standin::StandinServer::GamePath("/role/quenLoLogin"), Fault::Garbage(),
                         FaultRepeat::Always());
    AddLogin<WexoLogin>();
    ASSERT_TRUE(PumpUntilEnded());

    EXPECT_EQ(finished, 0);
    // Exactly one failure is reported; its wording is not checked.
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(WexoLoginSignInTest, AnUnreadableBikeModelReplyStillEndsTheDeviceStep) {
    for (const UnreadableReply& c : UNREADABLE_REPLIES) {
        SCOPED_TRACE(c.what);
        // The route ends in a slash and also answers the longer path with the bike's id that is
        // checked below. The handler keeps its own copy of the case, so it does not depend on the
        // loop's reference.
        server->AccountApi().AddRaw("GET", "/quenlo/hardwares/", [c](const standin::ApiRequest&) { return c.Reply(); });
        finished = 0;
        failures.clear();
        Login& login = AddLogin<WexoLogin>();
        ASSERT_TRUE(PumpUntilEnded());

        // The bike's model is not needed to sign in: a reply that cannot be read must neither
        // count as a failure nor keep the login from finishing.
        EXPECT_EQ(finished, 1) << "signed in, without the bike's model";
        EXPECT_TRUE(failures.empty());
        // Shows that the model was really asked for; without this the test would also pass if the
        // device step were skipped.
        EXPECT_FALSE(AccountRequests("/quenlo/hardwares/sim-bike-0001").empty());
        Object::Destroy(login.gameObject());
        Step();
    }
}

} // namespace
