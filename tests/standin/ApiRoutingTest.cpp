#include <stdexcept>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "standin/VersionService.h"
#include "support/Standin.h"

namespace {

using nlohmann::json;
using standin::ApiRequest;
using standin::MotionData;
using standin::StandinServer;
using standin::ZumiroData;

TEST(ApiRoutingTest, AnswersARegisteredGamePathInTheEnvelopeWithWhatTheRequestCarried) {
    Standin standin;
    // The handler sends back what it was given, so the reply shows how the request was read.
    standin.Server().GameApi().Add("POST", "/role/login", [](const ApiRequest& request) {
        return MotionData::Ok({{"token", request.token},
                               {"deviceNum", request.Field("deviceNum").value_or("")},
                               {"r", request.Field("r").value_or("")}});
    });

    const httplib::Result result =
        standin.Client().Post(StandinServer::GamePath("/role/login"), {{"Authorization", "secret-credential"}},
                              R"({"deviceNum":"dev-1","r":0.25})", "application/json");
    // The result is empty when no reply came at all, so this has to hold before the status or body
    // is touched.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    const json envelope = ParseJson(result->body);
    EXPECT_EQ(envelope["success"], true);
    EXPECT_EQ(envelope["code"], 0);
    EXPECT_EQ(envelope["data"]["token"], "secret-credential");
    EXPECT_EQ(envelope["data"]["deviceNum"], "dev-1");
    // The body carried the number 0.25, and the handler gets it as text.
    EXPECT_EQ(envelope["data"]["r"], "0.25");
}

TEST(ApiRoutingTest, HandsTheIdOfAPathEndingInSlashAndReadsQueryAndFormFields) {
    Standin standin;
    // A path that ends in a slash takes the next segment as its id, so /equipment/status/7 gives
    // "7".
    standin.Server().GameApi().Add("GET", "/equipment/status/", [](const ApiRequest& request) {
        return MotionData::Ok({{"id", request.pathId}, {"r", request.Field("r").value_or("")}});
    });
    standin.Server().GameApi().Add("POST", "/friend/delete", [](const ApiRequest& request) {
        return MotionData::Ok(request.Field("friendId").value_or("") == "5");
    });

    httplib::Client client = standin.Client();
    // The query ends in a stray "&", which must not disturb the field before it.
    const httplib::Result byId = client.Get(StandinServer::GamePath("/equipment/status/7?r=0.5&"));
    ASSERT_TRUE(byId);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro's
    // argument at the commas inside the braces.
    EXPECT_EQ(ParseJson(byId->body)["data"], (json{{"id", "7"}, {"r", "0.5"}}));

    // The handler reads a form body through the same Field call that serves queries and JSON
    // bodies.
    const httplib::Result form =
        client.Post(StandinServer::GamePath("/friend/delete"), "friendId=5&r=0.1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_EQ(ParseJson(form->body)["data"], true);

    // An id is a single segment, so a longer path matches no route.
    const httplib::Result deeper = client.Get(StandinServer::GamePath("/equipment/status/7/8"));
    ASSERT_TRUE(deeper);
    EXPECT_EQ(deeper->status, 404);
}

// GETs the path and checks the HTTP status and the members of the JSON body that are given.
void ExpectGet(httplib::Client& client, const std::string& path, int status, const json& members) {
    SCOPED_TRACE(path);
    const httplib::Result result = client.Get(path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, status);
    // Not const on purpose: reading a missing key then gives null, which fails the comparison.
    const json body = ParseJson(result->body);
    for (const auto& [key, value] : members.items())
        EXPECT_EQ(body[key], value) << key;
}

TEST(ApiRoutingTest, AnswersUnknownPathsWith404AndOtherMethodsWith405) {
    Standin standin;
    standin.Server().GameApi().Add("GET", "/friend/list",
                                   [](const ApiRequest&) { return MotionData::Ok(json::array()); });
    standin.Server().AccountApi().Add("GET", "/quenlo", [](const ApiRequest&) { return ZumiroData::Ok(); });
    httplib::Client client = standin.Client();

    // Even an unknown path is answered in the envelope of the API it belongs to, so the two
    // failures look different.
    ExpectGet(client, StandinServer::GamePath("/no/such/path"), 404, {{"success", false}, {"code", -1}});
    ExpectGet(client, StandinServer::AccountPath("/no/such/path"), 404, {{"status", 0}});

    const httplib::Result wrongMethod = client.Post(StandinServer::GamePath("/friend/list"), "{}", "application/json");
    ASSERT_TRUE(wrongMethod);
    EXPECT_EQ(wrongMethod->status, 405);
    // The reply to a wrong method names the one that is registered for the path.
    EXPECT_EQ(wrongMethod->get_header_value("Allow"), "GET");
}

TEST(ApiRoutingTest, TurnsAFailingHandlerIntoTheEnvelopesFailure) {
    Standin standin;
    // The return type is spelled out because a lambda that only throws would otherwise be taken to
    // return void.
    standin.Server().GameApi().Add("GET", "/config/getDate",
                                   [](const ApiRequest&) -> MotionData { throw std::runtime_error("clock broke"); });
    standin.Server().AccountApi().Add("GET", "/games/refresh",
                                      [](const ApiRequest&) -> ZumiroData { throw std::runtime_error("store broke"); });
    httplib::Client client = standin.Client();

    // The game API reports a broken handler with HTTP status 200 and a failure code inside the
    // envelope, while the account API uses status 500. A client therefore cannot judge a game
    // reply by its HTTP status alone.
    ExpectGet(client, StandinServer::GamePath("/config/getDate"), 200, {{"success", false}, {"code", -100}});
    ExpectGet(client, StandinServer::AccountPath("/games/refresh"), 500, {{"status", 0}});
}

TEST(ApiRoutingTest, AnswersTheAccountApiInItsEnvelopeAndPlainPathsAsText) {
    Standin standin;
    standin.Server().AccountApi().Add("GET", "/quenlo/hardwares/", [](const ApiRequest& request) {
        return ZumiroData::Ok({{"unionId", request.pathId}});
    });
    // A raw handler sets status and body itself, and its text reaches the client without an
    // envelope. The id is cut from the path in the same way as for other handlers.
    standin.Server().AccountApi().AddRaw("POST", "/games/", [](const ApiRequest& request) {
        return standin::HttpReply::Text(200, "sent to " + request.pathId);
    });
    httplib::Client client = standin.Client();

    const httplib::Result record = client.Get(StandinServer::AccountPath("/quenlo/hardwares/ab12"));
    ASSERT_TRUE(record);
    // Compares the whole body, so an additional member in the envelope would fail too.
    EXPECT_EQ(ParseJson(record->body), (json{{"status", 1}, {"data", {{"unionId", "ab12"}}}}));

    const httplib::Result plain =
        client.Post(StandinServer::AccountPath("/games/13800000000"), "{\"r\":0.5}", "application/json");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, "sent to 13800000000");
}

TEST(ApiRoutingTest, JournalsEveryRequestWithItsHeadersAndBody) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures()}};
    ASSERT_TRUE(standin.PostVersionCheck("3.2.2"));
    ASSERT_TRUE(standin.Client().Get(StandinServer::GamePath("/friend/list")));

    // Picks out one path, so the request for the friend list sent just before does not appear
    // among these.
    const std::vector<standin::RecordedRequest> checks =
        standin.Server().Requests().ForPath(standin::VersionService::PATH);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].method, "POST");
    // The journal keeps the body as it was sent, including the space after the comma, and does not
    // write the JSON anew.
    EXPECT_EQ(checks[0].body, R"({"versionNo":"3.2.2", "dev":"Android"})");
    EXPECT_EQ(checks[0].headers.find("qudao")->second, "2");
    // The version check carries no credentials.
    EXPECT_EQ(checks[0].headers.count("authorization"), 0u);
    EXPECT_EQ(standin.Server().Requests().CountForPath(StandinServer::GamePath("/friend/list")), 1u);
}

} // namespace
