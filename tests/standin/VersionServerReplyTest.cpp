/*
 * Posts version checks to a server in this process and compares the replies with the records it
 * holds. Each reply goes through Envelope, which demands status 200 and parses the body, because
 * the service reports its refusals inside the envelope and not by HTTP status. The servers start
 * with the shipped fixtures and a fixed room port; one test adds its own record and moves the room
 * endpoint while the server runs.
 */
#include <set>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "standin/VersionService.h"
#include "standin/VersionStore.h"
#include "support/Standin.h"

namespace {

using nlohmann::json;

constexpr std::uint16_t ROOM_PORT = 9100; // advertised by the shipped records without their own

// Uses EXPECT because a function that returns a value cannot use ASSERT. Without a reply it
// records the failure and returns null, before the result is dereferenced.
json Envelope(const httplib::Result& result) {
    EXPECT_TRUE(result) << "no reply";
    if (!result)
        return {};
    EXPECT_EQ(result->status, 200);
    return ParseJson(result->body);
}

TEST(VersionServerReplyTest, AnswersTheCurrentVersionWithARecordPointingAtThisInstance) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    const json envelope = Envelope(standin.PostVersionCheck("3.2.2"));

    EXPECT_EQ(envelope["success"], true);
    EXPECT_EQ(envelope["code"], 0);
    const json& record = envelope["data"];
    EXPECT_EQ(record["name"], "Standin UAT");
    EXPECT_EQ(record["udp_addr"], "127.0.0.1");
    EXPECT_EQ(record["udp_port"], ROOM_PORT);
    // The port differs from run to run, so the expected addresses are asked of the running server
    // and not written out.
    EXPECT_EQ(record["server_api"], standin.Server().GameApiUrl());
    EXPECT_EQ(record["zumiro_api"], standin.Server().AccountApiUrl());
    EXPECT_EQ(record["resource_root"], standin.Server().ResourceRoot());
    EXPECT_EQ(record["resource_branch"], "3.2.2wexo");
    EXPECT_EQ(record["product"], false);
    EXPECT_EQ(record["selected"], false);
    EXPECT_EQ(standin.Server().ResourceRoot(), "http://127.0.0.1:" + std::to_string(standin.Server().Port()));
}

TEST(VersionServerReplyTest, ReplyHasExactlyTheEnvelopeMembersWithTheirTypes) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    const httplib::Result result = standin.PostVersionCheck("3.2.2");
    const json envelope = Envelope(result);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It reads the raw text because the parsed object sorts its keys and loses the order they were
    // sent in.
    EXPECT_EQ(result->body.rfind(R"({"success":true,"message":)", 0), 0u) << "members out of order: " << result->body;

    std::set<std::string> keys;
    for (const auto& [key, value] : envelope.items())
        keys.insert(key);
    // Comparing whole sets fails on an extra member as well as on a missing one.
    EXPECT_EQ(keys, (std::set<std::string>{"success", "message", "msg", "code", "data"}));
    EXPECT_TRUE(envelope["success"].is_boolean());
    EXPECT_TRUE(envelope["message"].is_string());
    EXPECT_TRUE(envelope["msg"].is_string());
    EXPECT_TRUE(envelope["code"].is_number_integer());

    std::set<std::string> recordKeys;
    for (const auto& [key, value] : envelope["data"].items())
        recordKeys.insert(key);
    EXPECT_EQ(recordKeys, (std::set<std::string>{"name", "udp_addr", "udp_port", "server_api", "zumiro_api",
                                                 "resource_root", "resource_branch", "product", "selected"}));
}

TEST(VersionServerReplyTest, AnswersRetiredAndUnknownVersionsWithARecordOnPortZero) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    // These checks still succeed with code 0. What sets them apart from the current version is the
    // port: 0 in place of 9100.
    for (const char* version : {"3.2.1", "3.2.0", "1.0.0", ""}) {
        SCOPED_TRACE(version);
        const json envelope = Envelope(standin.PostVersionCheck(version));
        EXPECT_EQ(envelope["success"], true);
        EXPECT_EQ(envelope["code"], 0);
        EXPECT_EQ(envelope["data"]["udp_port"], 0);
        EXPECT_EQ(envelope["data"]["selected"], false);
    }
}

TEST(VersionServerReplyTest, RefusesMalformedChecksInTheEnvelopeAndKeepsServing) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    // In turn: no JSON, JSON that is not an object, a number where a string belongs, a missing
    // versionNo and an empty body.
    const char* BODIES[] = {"not json", "[]", "{\"versionNo\":3, \"dev\":\"Android\"}", "{\"dev\":\"Android\"}", ""};
    for (const char* body : BODIES) {
        SCOPED_TRACE(body);
        const json envelope = Envelope(standin.Client().Post(standin::VersionService::PATH, body, "application/json"));
        EXPECT_EQ(envelope["success"], false);
        EXPECT_EQ(envelope["code"], -1);
        EXPECT_TRUE(envelope["data"].is_null());
    }
    // A good check on the same server, after the five bad ones, shows that they did not stop it.
    EXPECT_EQ(Envelope(standin.PostVersionCheck("3.2.2"))["data"]["udp_port"], ROOM_PORT);
}

TEST(VersionServerReplyTest, HandsOutConfiguredEndpointsAndTheRoomServiceOnceItIsSet) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    // Sets its own addresses for the APIs and the resources but none for the room service, so the
    // reply has to fill in the UDP address and port from the server's room endpoint.
    standin::ServerRecord elsewhere;
    elsewhere.name = "Elsewhere UAT";
    elsewhere.server_api = "http://game.example:8080";
    elsewhere.zumiro_api = "https://account.example";
    elsewhere.resource_root = "http://cdn.example";
    ASSERT_TRUE(standin.Server().Versions().PutServer(elsewhere));
    ASSERT_TRUE(standin.Server().Versions().PutVersion({"Android", "3.3.0", "Elsewhere UAT"}));
    // Called after the start and after the record is stored, yet the reply must show 9200 and not
    // the 9100 given at the start.
    standin.Server().SetRoomEndpoint("127.0.0.2", 9200);

    // Copies the record, because the envelope it sits in is a temporary that ends with this
    // statement.
    const json record = Envelope(standin.PostVersionCheck("3.3.0"))["data"];
    EXPECT_EQ(record["name"], "Elsewhere UAT");
    EXPECT_EQ(record["server_api"], "http://game.example:8080");
    EXPECT_EQ(record["zumiro_api"], "https://account.example");
    EXPECT_EQ(record["resource_root"], "http://cdn.example");
    EXPECT_EQ(record["udp_addr"], "127.0.0.2");
    EXPECT_EQ(record["udp_port"], 9200);
}

TEST(VersionServerReplyTest, TakesOnlyPost) {
    Standin standin{{.fixturesDir = Standin::ShippedFixtures(), .roomPort = ROOM_PORT}};
    const httplib::Result result = standin.Client().Get(standin::VersionService::PATH);
    ASSERT_TRUE(result);
    // The path exists but not for GET, so the answer is 405 with the accepted method in Allow, not
    // 404.
    EXPECT_EQ(result->status, 405);
    EXPECT_EQ(result->get_header_value("Allow"), "POST");
}

} // namespace
